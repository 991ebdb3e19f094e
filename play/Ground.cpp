/*
 * Moves the cloth and the meadow together once SetIsMove(true) is called, blending both from the
 * positions noted in Start to their play heights. Separately it plays one-shot cloth animations,
 * and a listener on the skeleton brings the idle loop back when one of them completes.
 */
#include "play/Ground.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {
const std::string kIdle = "ob_fabric_idle";
} // namespace

void Ground::Awake() {
    engine::Wiring("Ground")
        .Needs(m_groundSkeleton, "the cloth skeleton (m_groundSkeleton)")
        .Needs(m_bgTr, "the meadow (m_bgTr)");
}

void Ground::Start() {
    m_tr = &GetTransform();
    m_initPos = m_tr->Position();
    m_bgInitPos = m_bgTr->Position();
    m_targetPos = {m_initPos.x, PLAY_Y, m_initPos.z};
    m_bgTargetPos = {m_bgInitPos.x, BG_PLAY_Y, m_initPos.z};
    m_groundSkeleton->AddCompleteListener([this](const std::string& name) { OnAnimationComplete(name); });
}

void Ground::Update() {
    if (!m_isMove || !m_tr) return;
    // Evaluated before the timer advances, so the first frame of the move draws the curve's value
    // at time 0.
    float e = engine::Clamp01(m_animCurve.Evaluate(m_timer));
    m_tr->SetPosition(m_initPos + (m_targetPos - m_initPos) * e);
    m_bgTr->SetPosition(m_bgInitPos + (m_bgTargetPos - m_bgInitPos) * e);
    m_timer += engine::Time::DeltaTime();
    if (m_timer < MOVE_TIME) return;
    m_isMove = false;
    m_timer = 0;
    // The last curve value drawn lies short of MOVE_TIME, so both are set exactly on their
    // targets.
    m_tr->SetPosition(m_targetPos);
    m_bgTr->SetPosition(m_bgTargetPos);
}

void Ground::ShowAnimBounce() {
    m_groundSkeleton->SetAnimation(0, "ob_fabric_bounce", false);
}

void Ground::ShowAnimGameOver() {
    m_groundSkeleton->SetAnimation(0, "ob_fabric_gameover", false);
}

void Ground::OnAnimationComplete(const std::string& animation) {
    // Idle's own completions are left out, or the loop would be restarted on each pass.
    if (animation != kIdle && m_groundSkeleton) m_groundSkeleton->SetAnimation(0, kIdle, true);
}
