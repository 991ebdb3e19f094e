#pragma once
// A keyframed curve evaluated with cubic Hermite segments between keys (each key carries its own
// in and out tangents). Outside the keyed range the curve holds its end values.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return m_keys; }

    // Common shapes, from (0, 0) to (1, 1) unless stated.
    static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    static AnimationCurve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    // Rises past 1 and settles back: a popup's springy arrival.
    static AnimationCurve Overshoot(float peak = 1.1f);

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine
