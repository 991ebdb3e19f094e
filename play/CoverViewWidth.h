#pragma once
// Stretches its object sideways (local x scale) whenever the main camera's view is wider than
// the picture, so a backdrop strip never shows its ends on square or landscape screens. Portrait
// screens, which the art is drawn wide enough for, leave the scale at 1. Main thread only; runs
// after the camera has moved (LateUpdate).
#include "engine/core/Component.h"

class CoverViewWidth : public engine::Component {
public:
    // `pictureWidth`: the picture's width in world units at scale 1.
    explicit CoverViewWidth(float pictureWidth) : m_pictureWidth(pictureWidth) {}

protected:
    void LateUpdate() override;

private:
    float m_pictureWidth;
};
