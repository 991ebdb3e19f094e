#pragma once
// The play scene's windows for our other games: the catalogue (opened by the OURGAMES buttons)
// and the home screen's banner popup. Both are built under `canvas`, start active (their first
// frame hides them) and draw over what was built before them.
namespace engine {
class Transform;
}
class GameBannerPopup;
class OurGamesUI;
struct RunServices;

// Both fetch from the run's content addresses with its web client (`run`).
OurGamesUI& BuildOurGamesUI(engine::Transform& canvas, const RunServices& run);
GameBannerPopup& BuildGameBannerPopup(engine::Transform& canvas, const RunServices& run);
