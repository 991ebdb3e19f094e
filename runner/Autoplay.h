#pragma once
// A bot that plays: it presses START on the home screen, taps when the held piece is over the top
// of the stack (missing by a random offset that grows as its accuracy falls), and presses RESTART
// on the result screen, so it plays round after round.
#include "engine/core/App.h"

class Autoplay : public engine::System {
public:
    explicit Autoplay(float accuracy) : m_accuracy(accuracy) {}
    void BeforeFrame() override;

private:
    float m_accuracy;
};
