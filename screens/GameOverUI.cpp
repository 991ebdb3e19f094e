#include "screens/GameOverUI.h"

#include "core/GameManager.h"
#include "core/GameNames.h"
#include "core/NumberText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "screens/OurGamesUI.h"
#include "screens/ShareUI.h"
#include "services/AnalyticsManager.h"
#include "services/SocialManager.h"

#include <nlohmann/json.hpp>

void GameOverUI::ShowGameOverUI(const std::string& score, bool isBest) {
    GameManager& gm = GameManager::Instance();
    GetGameObject().SetActive(true);
    if (m_titleObj[0]) m_titleObj[0]->SetActive(!isBest);
    if (m_titleObj[1]) m_titleObj[1]->SetActive(isBest);
    gm.PlayBGM(BGM::GAMEOVER, false, 0);
    if (isBest) {
        gm.PlaySound(Sound::RESULT_BEST_SCORE_LOOP, true);
        gm.PlaySound(Sound::RESULT_BEST_SCORE, false);
    } else {
        gm.PlaySound(Sound::RESULT_GAMEOVER, false);
    }
    int n = ParseInt32(score).value_or(0);
    SetText(m_BestText, "result_best", "BEST " + gm.GetData(GameDataKey::BEST_SCORE));
    SetText(m_scoreText, "result_score", score);
    ShowRank(n);
    if (m_gameOverObj) m_gameOverObj->SetActive(true);
}

void GameOverUI::SetText(engine::Text* text, const char* target, const std::string& value) {
    if (text) text->SetText(value);
    engine::Trace::Emit("text", {{"target", target}, {"value", value}});
}

void GameOverUI::ShowRank(int score) {
    std::optional<std::string> figure = SocialManager::Instance().GetTopPercentPrecess(score);
    engine::Trace::Emit("rank", {{"value", figure ? nlohmann::json(*figure) : nlohmann::json(nullptr)}});
    std::string text = figure ? "TOP " + *figure + "%" : kNoRankText;
    const char* color = figure ? kRankColor : kNoRankColor;
    if (m_rankText) {
        m_rankText->SetText(text);
        m_rankText->SetColor(GameManager::HexToColor(color).value());
    }
    engine::Trace::Emit("text", {{"target", "rank"}, {"value", text}, {"color", color}});
}

void GameOverUI::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::SHARE) {
        if (m_shareUI) m_shareUI->ShowShareUI(true, m_scoreText ? m_scoreText->GetText() : std::string());
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_share", "button_click");
    } else if (name == ButtonName::RANK) {
        SocialManager::Instance().ShowLeaderboardUI();
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_ranking", "button_click");
    } else if (name == ButtonName::RESTART) {
        GameManager::Instance().ChangeScene("PlayScene");
    } else if (name == ButtonName::OURGAMES) {
        if (m_ourGameUI) m_ourGameUI->ShowOurGamesUI();
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_ourgames", "button_click");
    }
}
