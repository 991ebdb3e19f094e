/*
 * Hands the scene's nine references to the engine's check in the order they are declared, each
 * with a message naming its part.
 */
#include "play/PlaySceneRefs.h"

#include "engine/core/Check.h"

// A reference added to the struct needs a line of its own here, or a null in it goes unnoticed
// until its first use.
void PlaySceneRefs::CheckWired() const {
    engine::CheckWired(m_playCamera, "play scene built without its camera (PlayCamera)");
    engine::CheckWired(m_player, "play scene built without the fox (Player)");
    engine::CheckWired(m_ground, "play scene built without the cloth (Ground)");
    engine::CheckWired(m_homePanel, "play scene built without the home screen (HomePanel)");
    engine::CheckWired(m_playPanel, "play scene built without the play panel (PlayPanel)");
    engine::CheckWired(m_gameOverUI, "play scene built without the result screen (GameOverUI)");
    engine::CheckWired(m_pauseUI, "play scene built without the pause screen (PauseUI)");
    engine::CheckWired(m_loadingUIObj, "play scene built without the loading indicator (LoadingUI)");
    engine::CheckWired(m_gameBannerPopup, "play scene built without the banner popup (GameBannerPopup)");
}
