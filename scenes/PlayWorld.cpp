// Beginnings of the play world: the actors the controller talks to.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "play/Ground.h"
#include "play/PlayCamera.h"
#include "play/Player.h"
#include "scenes/PlaySceneRefs.h"

using engine::GameObject;

void BuildPlayWorld(PlaySceneRefs& refs) {
    auto& cameraObj = GameObject::Create("Main Camera");
    cameraObj.GetTransform().SetPosition({3.2f, 5.68f, -10});
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    refs.camera = &cameraObj.AddComponent<PlayCamera>();
    refs.camera->m_camera = &camera;
    refs.player = &GameObject::Create("Player", &cameraObj.GetTransform()).AddComponent<Player>();
    refs.ground = &GameObject::Create("Ground").AddComponent<Ground>();
}
