#include "engine/core/GameObject.h"
#include "play/PlayScene.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/Scenes.h"

void BuildPlayScene(engine::Scene& scene) {
    PlaySceneRefs refs;
    BuildPlayWorld(scene, refs);
    BuildPlayUI(scene, refs);
    engine::GameObject::Create(scene, "PlayScene").AddComponent<PlayScene>(refs);
}
