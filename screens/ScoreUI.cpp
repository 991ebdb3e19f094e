/*
 * Writes the two score texts and traces each write, even when the text is the same as before.
 */
#include "screens/ScoreUI.h"

#include "core/GameManager.h"
#include "engine/core/Check.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

void ScoreUI::Awake() {
    engine::Wiring("ScoreUI")
        .Needs(m_bestText, "the best score text (m_bestText)")
        .Needs(m_scoreText, "the score text (m_scoreText)");
}

// Runs once, on the first frame, and puts "0" over a score set earlier; scores set afterwards
// stay.
void ScoreUI::Start() {
    ShowBestScore();
    SetScore("0");
}

void ScoreUI::ShowBestScore() {
    std::string text = "BEST " + GameManager::Instance().GetData(GameDataKey::BEST_SCORE);
    m_bestText->SetText(text);
    engine::Trace::Emit("text", {{"target", "best"}, {"value", text}});
}

void ScoreUI::SetScore(const std::string& score) {
    m_scoreText->SetText(score);
    engine::Trace::Emit("text", {{"target", "score"}, {"value", score}});
}
