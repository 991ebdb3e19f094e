/*
 * Puts the play scene into GAMEOVER when a piece, recognised by its tag, enters the trigger.
 */
#include "play/GameOverBox.h"

#include "core/GameNames.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "play/PlayScene.h"

void GameOverBox::OnTriggerEnter2D(engine::Collider2D& other) {
    PlayScene& scene = PlayScene::Instance();
    if (scene.GetPlayState() == PlayState::GAMEOVER) return;
    // A substring match, so a longer tag containing ZIBBO_ITEM counts too.
    if (other.GetGameObject().Tag().find(Tag::ZIBBO_ITEM) == std::string::npos) return;
    scene.SetPlayState(PlayState::GAMEOVER);
}
