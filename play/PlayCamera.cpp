/*
 * Update runs one of two motions: a rise at constant speed towards the target from SetMove, or the
 * pull-back begun by SetGameOver, which takes precedence. Each ends by clearing its own flag, and
 * the start of a rise and the end of either motion are traced.
 */
#include "play/PlayCamera.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"

namespace {
void TraceCamera(const char* action, float y, float size) {
    engine::Trace::Emit("camera", {{"action", action}, {"y", y}, {"size", size}});
}
} // namespace

void PlayCamera::Awake() {
    engine::Wiring("PlayCamera")
        .Needs(m_camera, "its camera (m_camera)");
}

// Lets SetMove and SetGameOver work even before Start has cached the transform.
engine::Transform& PlayCamera::Tr() {
    return m_tr ? *m_tr : GetTransform();
}

void PlayCamera::Start() {
    m_tr = &GetTransform();
}

void PlayCamera::SetMove(float targetY) {
    float wanted = targetY + TOP_MARGIN;
    if (wanted < Tr().Position().y) return;
    m_isMove = true;
    m_targetY = wanted;
    TraceCamera("target", wanted, m_camera->OrthographicSize());
}

void PlayCamera::SetGameOver(float targetY) {
    m_isMove = false;
    m_targetY = targetY;
    m_initPos = Tr().Position();
    m_isGameover = true;
}

void PlayCamera::Update() {
    if (m_isGameover)
        UpdateGameOver();
    else if (m_isMove)
        UpdateMove();
}

void PlayCamera::UpdateGameOver() {
    // The end test below uses this time, not the advanced one, so the curve is applied at 1 s or
    // later before the pull-back stops.
    float t = m_timer;
    float e = engine::Clamp01(m_animCurve.Evaluate(t));
    // Starts from the configured play size, not the camera's current one.
    float size = Config::SCREEN_HARF_RECT_Y + (GAMEOVER_SIZE - Config::SCREEN_HARF_RECT_Y) * e;
    m_camera->SetOrthographicSize(size);
    engine::Transform& tr = Tr();
    engine::Vector3 now = tr.Position();
    // Keeps x and z, so the blend changes only the height.
    engine::Vector3 goal{now.x, m_targetY + Config::SCREEN_RECT_Y, now.z};
    tr.SetPosition(m_initPos + (goal - m_initPos) * e);
    m_timer += engine::Time::DeltaTime();
    if (t >= 1.0f) {
        m_camera->SetOrthographicSize(GAMEOVER_SIZE);
        m_isGameover = false;
        TraceCamera("pullback_end", tr.Position().y, GAMEOVER_SIZE);
    }
}

void PlayCamera::UpdateMove() {
    engine::Transform& tr = Tr();
    tr.Translate({0, MOVE_SPEED * engine::Time::DeltaTime(), 0});
    engine::Vector3 p = tr.Position();
    if (p.y < m_targetY) return;
    m_isMove = false;
    // A step may overshoot: at 5 units/s a 0.1 s frame moves 0.5 units, so the height is set back
    // to the target.
    p.y = m_targetY;
    tr.SetPosition(p);
    GameManager::Instance().SetFadeInOutPosition(p);
    TraceCamera("arrive", p.y, m_camera->OrthographicSize());
}
