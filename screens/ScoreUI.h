#pragma once
// The in-play score: the round's score and, under it, "BEST {0}" with the saved best score as
// it was when the panel first showed (it is not refreshed during the round). Traces "text"
// {target: "score" | "best", value} whenever a text is set.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class Text;
}

class ScoreUI : public engine::Component {
public:
    // Shows `score` exactly as given.
    void SetScore(const std::string& score);

    engine::Text* m_bestText = nullptr;  // set in the scene
    engine::Text* m_scoreText = nullptr; // set in the scene

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowBestScore();
};
