#pragma once
// The cloth the first pieces land on, with the meadow behind it. When a round starts both move
// to their play heights (cloth y 0, background y -1.5) along m_animCurve in one second; the cloth
// bounces when a piece lands on it and plays its game-over sag when the round ends, going back
// to its idle loop after each. Main thread only; the move runs on scaled time.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {
class SkeletonAnimation;
class Transform;
} // namespace engine

class Ground : public engine::Component {
public:
    static constexpr float PLAY_Y = 0.0f;     // world y of the cloth's top surface in play
    static constexpr float BG_PLAY_Y = -1.5f; // world y of the background in play
    static constexpr float MOVE_TIME = 1.0f;  // seconds

    bool IsMove() const { return m_isMove; }
    // True starts the move to the play heights (the controller sets it on entering READY).
    void SetIsMove(bool move) { m_isMove = move; }
    void ShowAnimBounce();
    void ShowAnimGameOver();

    // Set in the scene.
    engine::SkeletonAnimation* m_groundSkeleton = nullptr;
    engine::AnimationCurve m_animCurve; // move progress 0..1 over seconds 0..1
    engine::Transform* m_bgTr = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnAnimationComplete(const std::string& animation);

    engine::Transform* m_tr = nullptr;
    bool m_isMove = false;
    engine::Vector3 m_initPos{};
    engine::Vector3 m_targetPos{};
    engine::Vector3 m_bgInitPos{};
    engine::Vector3 m_bgTargetPos{};
    float m_timer = 0;
};
