/*
 * Fills and opens the result window for a finished round, then answers its buttons. ShowGameOverUI
 * activates the panel, lets the best-score flag choose title and sounds, writes the texts, asks
 * SocialManager for the rank and activates the window last. OnTouchButton passes presses on to the
 * share screen, the leaderboard, a scene change or our games, and reports them to analytics except
 * for RESTART.
 */
#include "screens/GameOverUI.h"

#include "core/GameManager.h"
#include "core/GameNames.h"
#include "core/NumberText.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "screens/OurGamesUI.h"
#include "screens/ShareUI.h"
#include "services/AnalyticsManager.h"
#include "services/SocialManager.h"

#include <nlohmann/json.hpp>

void GameOverUI::Awake() {
    engine::Wiring("GameOverUI")
        .Needs(m_titleObj, "its two titles (m_titleObj)")
        .Needs(m_scoreText, "the score text (m_scoreText)")
        .Needs(m_BestText, "the best score text (m_BestText)")
        .Needs(m_rankText, "the rank text (m_rankText)")
        .Needs(m_gameOverObj, "its window (m_gameOverObj)")
        .Needs(m_ourGameUI, "our games (m_ourGameUI)")
        .Needs(m_shareUI, "the share screen (m_shareUI)");
}

void GameOverUI::ShowGameOverUI(const std::string& score, bool isBest) {
    GameManager& gm = GameManager::Instance();
    GetGameObject().SetActive(true);
    m_titleObj[0]->SetActive(!isBest);
    m_titleObj[1]->SetActive(isBest);
    gm.PlayBGM(BGM::GAMEOVER, false, 0);
    if (isBest) {
        gm.PlaySound(Sound::RESULT_BEST_SCORE_LOOP, true);
        gm.PlaySound(Sound::RESULT_BEST_SCORE, false);
    } else {
        gm.PlaySound(Sound::RESULT_GAMEOVER, false);
    }
    int n = ParseInt32(score).value_or(0);
    // Read from the stored data, so the caller must have saved a new best before calling this.
    SetText(m_BestText, "result_best", "BEST " + gm.GetData(GameDataKey::BEST_SCORE));
    SetText(m_scoreText, "result_score", score);
    ShowRank(n);
    m_gameOverObj->SetActive(true);
}

// The trace entry is emitted even when the label is null.
void GameOverUI::SetText(engine::Text* text, const char* target, const std::string& value) {
    if (text) text->SetText(value);
    engine::Trace::Emit("text", {{"target", target}, {"value", value}});
}

void GameOverUI::ShowRank(int score) {
    // Without a figure the trace carries null and the label the grey placeholder; a figure of
    // "12.5" would read "TOP 12.5%" in gold.
    std::optional<std::string> figure = SocialManager::Instance().GetTopPercentPrecess(score);
    engine::Trace::Emit("rank", {{"value", figure ? nlohmann::json(*figure) : nlohmann::json(nullptr)}});
    std::string text = figure ? "TOP " + *figure + "%" : kNoRankText;
    const char* color = figure ? kRankColor : kNoRankColor;
    m_rankText->SetText(text);
    // There is no fallback colour: both constants must stay text that HexToColor can read.
    m_rankText->SetColor(GameManager::HexToColor(color).value());
    engine::Trace::Emit("text", {{"target", "rank"}, {"value", text}, {"color", color}});
}

void GameOverUI::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::SHARE) {
        // The shared score is the label's text, as ShowGameOverUI last wrote it.
        m_shareUI->ShowShareUI(true, m_scoreText->GetText());
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_share", "button_click");
    } else if (name == ButtonName::RANK) {
        SocialManager::Instance().ShowLeaderboardUI();
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_ranking", "button_click");
    } else if (name == ButtonName::RESTART) {
        GameManager::Instance().ChangeScene("PlayScene");
    } else if (name == ButtonName::OURGAMES) {
        m_ourGameUI->ShowOurGamesUI();
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_ourgames", "button_click");
    }
}
