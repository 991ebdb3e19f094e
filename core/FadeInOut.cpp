/*
 * Covers the view with a sprite, switches scenes behind it and uncovers it again. StartFadeOut
 * runs CPlayFadeOut, which ends in ChangeScene; that starts LoadSceneAsync, which calls
 * StartFadeIn once the load is done. m_isFadeInOut is set during either fade and m_isLoading
 * during the load between them. Both fades use m_timer as their progress from 0 to 1.
 */
#include "core/FadeInOut.h"

#include "core/GameManager.h"
#include "engine/core/App.h"
#include "engine/core/Check.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

using engine::Color;
using engine::Trace;

void FadeInOut::Awake() {
    engine::Wiring("FadeInOut")
        .Needs(m_fadeSr, "its fade sprite (m_fadeSr)");
}

void FadeInOut::Start() { m_tr = &GetTransform(); }

void FadeInOut::StartFadeOut(const std::string& sceneName) {
    // Refused while loading too: a second load started mid-load would switch scenes twice.
    if (m_isFadeInOut || m_isLoading) return;
    StartCoroutine(CPlayFadeOut(sceneName));
}

void FadeInOut::StartFadeIn() {
    if (m_isFadeInOut) return;
    StartCoroutine(CPlayFadeIn());
}

// Before Start has run m_tr is still null, so the transform is fetched directly.
void FadeInOut::SetPosition(engine::Vector3 pos) { (m_tr ? *m_tr : GetTransform()).SetPosition(pos); }

// The name is taken by value because the coroutine still needs it after its suspensions, when the
// caller's string may be gone.
engine::Task FadeInOut::CPlayFadeOut(std::string sceneName) {
    m_isFadeInOut = true;
    m_timer = 0;
    Color color = m_fadeSr->GetColor();
    float alpha = 0;
    Trace::Emit("fade", {{"phase", "out_start"}});
    while (alpha < 1) {
        // With FADE_TIME at 0.5, a frame of 0.125 s adds 0.25, so four such frames reach 1; the
        // clamp absorbs the overshoot of a long frame.
        m_timer += engine::Time::UnscaledDeltaTime() / FADE_TIME;
        alpha = std::clamp(m_timer, 0.0f, 1.0f);
        m_fadeSr->SetColor({color.r, color.g, color.b, alpha});
        co_await engine::NextFrame{};
    }
    // Cleared before the load begins, since StartFadeIn refuses to run while it is set.
    // ChangeScene raises m_isLoading without a frame in between.
    m_isFadeInOut = false;
    Trace::Emit("fade", {{"phase", "out_end"}});
    ChangeScene(sceneName);
}

void FadeInOut::ChangeScene(const std::string& sceneName) {
    GameManager::Instance().StopBGM();
    GameManager::Instance().StopSound();
    m_isLoading = true;
    StartCoroutine(LoadSceneAsync(sceneName));
}

engine::Task FadeInOut::LoadSceneAsync(std::string name) {
    auto op = engine::App::Current().LoadSceneAsync(name);
    while (true) {
        if (op->isDone) {
            m_isLoading = false;
            // CPlayFadeIn reads its red, green and blue from the sprite, so black has to be set
            // first.
            m_fadeSr->SetColor(Color::Black());
            StartFadeIn();
            co_return;
        }
        // The new scene may not activate until progress passes 0.8; the test is repeated each
        // frame.
        op->allowSceneActivation = op->progress > 0.8f;
        co_await engine::NextFrame{};
    }
}

engine::Task FadeInOut::CPlayFadeIn() {
    m_isFadeInOut = true;
    m_timer = 0;
    Color color = m_fadeSr->GetColor();
    float alpha = 1;
    Trace::Emit("fade", {{"phase", "in_start"}});
    while (alpha > 0) {
        m_timer += engine::Time::UnscaledDeltaTime() / FADE_TIME;
        alpha = 1 - std::clamp(m_timer, 0.0f, 1.0f);
        m_fadeSr->SetColor({color.r, color.g, color.b, alpha});
        co_await engine::NextFrame{};
    }
    m_isFadeInOut = false;
    alpha = 0;
    m_fadeSr->SetColor({color.r, color.g, color.b, alpha});
    Trace::Emit("fade", {{"phase", "in_end"}});
}
