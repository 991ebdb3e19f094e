#pragma once
// A gentle breathing scale on a UI object (the START button): 1 +- m_amount, one breath every
// m_period seconds of unscaled time. It writes the Transform's local scale; a pressed button's
// own shrink comes on top of it.
#include "engine/core/Component.h"

class Pulse : public engine::Component {
public:
    float m_amount = 0.04f;
    float m_period = 1.4f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float m_time = 0;
};
