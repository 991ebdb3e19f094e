#pragma once
// The result screen that closes a round: the title for an ordinary round or a new best score,
// the round's score, "BEST {0}" with the saved best (which already includes this round), the
// rank "TOP {0}%" (gold) or "TOP ??.??%" (grey, not signed in), the game-over music and the
// result sound, and the SHARE, RANK, RESTART and OURGAMES buttons. Starts hidden; the play
// scene shows it once per round with ShowGameOverUI.
//
// Trace: "panel" {"result", shown}, "button" {panel: "result", name}, "text" {target:
// "result_score" | "result_best" | "rank", value, color (rank only, "FFDB51" or "808080")},
// "rank" {value: the figure, or null}.
#include "screens/Panel.h"

#include <array>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine
class OurGamesUI;
class ShareUI;

class GameOverUI : public Panel {
public:
    GameOverUI() : Panel("result", Initially::Hidden) {}

    static constexpr const char* kRankColor = "FFDB51";
    static constexpr const char* kNoRankColor = "808080";
    static constexpr const char* kNoRankText = "TOP ??.??%";

    // `score`: the round's score as decimal text (shown unchanged; ranked as 0 when it is not a
    // whole number); `isBest`: the round set a new best score.
    void ShowGameOverUI(const std::string& score, bool isBest);
    // Every press clicks first; see the class comment for the names.
    void OnTouchButton(const std::string& name);

    // Set in the scene.
    std::array<engine::GameObject*, 2> m_titleObj{}; // [0] ordinary round, [1] new best score
    engine::Text* m_BestText = nullptr;
    engine::Text* m_scoreText = nullptr;
    engine::Text* m_rankText = nullptr;
    engine::GameObject* m_gameOverObj = nullptr; // the result window, activated last
    OurGamesUI* m_ourGameUI = nullptr;
    ShareUI* m_shareUI = nullptr;

protected:
    void Awake() override;

private:
    void SetText(engine::Text* text, const char* target, const std::string& value);
    void ShowRank(int score);
};
