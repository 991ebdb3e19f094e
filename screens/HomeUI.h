#pragma once
// One element of the home screen that slides away upwards when the round starts. Each frame of
// the slide adds (init + (target - init) x p) x curve(p) to its anchored position, p being the
// slide's progress (game seconds x 2), so the step is per frame, not per second; after 0.5 s of
// game time the element switches itself off.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}

class HomeUI : public engine::Component {
public:
    static constexpr float kSlideTime = 0.5f; // game seconds until the element switches off

    void SetMove() { m_isMove = true; }
    bool IsMove() const { return m_isMove; }

    // The curve our home elements use: a small dip, then an accelerating rise that takes an
    // element anchored at y 0 well past the top of a tall screen within the slide.
    static engine::AnimationCurve SlideAway();

    engine::AnimationCurve m_animCurve = SlideAway(); // set in the scene
    engine::RectTransform* m_tr = nullptr;            // looked up on the first frame
    engine::Vector2 m_initPos{};                      // (0, anchored y on the first frame)
    engine::Vector2 m_targetPos{};                    // (0, 568) from the first frame
    bool m_isMove = false;
    float m_timer = 0; // game seconds since the slide began

protected:
    void Start() override;
    void Update() override;
};
