#pragma once
// Our stand-in for the game service's leaderboard screen: a popup listing the player's best
// scores, best first, with the day and time each was made (local time), and a CLOSE button.
// The local game service opens it through its leaderboard screen (ShowInCurrent). Starts
// hidden; the window opens and closes with its PopupCurve, whose closing also switches this
// panel off. Traces the panel "leaderboard" and its "button" presses.
#include "screens/Panel.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
struct Score;
} // namespace engine
class PopupCurve;
class ScrollView;

class LeaderboardPanel : public Panel {
public:
    LeaderboardPanel() : Panel("leaderboard", Initially::Hidden) {}

    static constexpr int kShownRows = 10;   // the list shows the best ten
    static constexpr float kRowHeight = 36; // canvas units
    static constexpr float kListTop = 128;  // y of the first row's centre in the window

    // The panel of the loaded play scene, or null.
    static LeaderboardPanel* Current();
    // The local game service's leaderboard screen (the runner hands it over): opens Current()
    // with `scores`, logged when no play scene is loaded.
    static void ShowInCurrent(const std::vector<engine::Score>& scores);
    // "2024-05-01T12:34:56Z" -> "2024-05-01 14:34" in local time; "" when it does not parse.
    static std::string FormatDate(const std::string& isoUtc);

    // Fills the list with `scores` (best first) and opens the panel.
    void ShowLeaderboard(const std::vector<engine::Score>& scores);
    // Every press clicks first; "CLOSE" closes the window.
    void OnTouchButton(const std::string& name);

    engine::GameObject* m_windowObj = nullptr; // set in the scene: the window, child of this panel
    PopupCurve* m_popupCurve = nullptr;        // set in the scene: the window's motion
    ScrollView* m_scrollView = nullptr;        // set in the scene: the rows
    engine::Text* m_emptyText = nullptr;       // set in the scene: shown when there is no score

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AddRow(int index, const engine::Score& score);

    static inline LeaderboardPanel* s_current = nullptr;
};
