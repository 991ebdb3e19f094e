#include "screens/ScoreUI.h"

#include "core/GameManager.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

void ScoreUI::Start() {
    ShowBestScore();
    SetScore("0");
}

void ScoreUI::ShowBestScore() {
    std::string text = "BEST " + GameManager::Instance().GetData(GameDataKey::BEST_SCORE);
    if (m_bestText) m_bestText->SetText(text);
    engine::Trace::Emit("text", {{"target", "best"}, {"value", text}});
}

void ScoreUI::SetScore(const std::string& score) {
    if (m_scoreText) m_scoreText->SetText(score);
    engine::Trace::Emit("text", {{"target", "score"}, {"value", score}});
}
