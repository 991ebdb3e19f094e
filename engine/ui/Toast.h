#pragma once
// A short note at the bottom of the screen ("Copied!"), over everything else, that fades away by
// itself after kShowSeconds of unscaled time. It never takes a touch. Traces "toast" {text} when
// it shows and "toast_gone" {text} when it has left the screen (faded out, or replaced by the next).
// Main thread only; needs a running App.
#include "engine/core/Component.h"

#include <string>

namespace engine {

class Text;

class Toast : public Component {
public:
    static constexpr float kShowSeconds = 1.8f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr int kSortOrder = 900;

    // Shows `text`, replacing a note still on screen.
    static void Show(const std::string& text);

protected:
    void Update() override;

private:
    Text* m_text = nullptr;
    std::string m_message;
    float m_age = 0;
};

} // namespace engine
