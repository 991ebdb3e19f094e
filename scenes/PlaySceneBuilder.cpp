/*
 * Assembles the play scene: the world and the panels fill one set of references, which must be
 * complete before the PlayScene controller receives it.
 */
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "play/PlayScene.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/Scenes.h"

void BuildPlayScene(engine::Scene& scene) {
    const RunServices& run = RunServices::Of(engine::App::Current(), "the play scene");
    PlaySceneRefs refs;
    BuildPlayWorld(scene, refs);
    BuildPlayUI(scene, refs, run);
    engine::GameObject::Create(scene, "PlayScene").AddComponent<PlayScene>(refs, run.config);
}
