/*
 * Places and scales the sky from the camera's position and size once a frame, after the camera's
 * own move.
 */
#include "play/SkyFollow.h"

#include "core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>

void SkyFollow::LateUpdate() {
    engine::Vector3 eye = m_camera->GetTransform().Position();
    if (!m_started) {
        m_started = true;
        // Progress counts from the camera's height at the first LateUpdate, not from zero.
        m_startY = eye.y;
    }
    float size = m_camera->OrthographicSize();
    float scale = size / Config::SCREEN_HARF_RECT_Y;
    float progress = std::clamp((eye.y - m_startY) / RISE_RANGE, 0.0f, 1.0f);
    float spare = std::max(m_skySize.y - Config::SCREEN_RECT_Y, 0.0f); // sky above the first view
    // After 20 of the 40 units of rise, progress is 0.5 and half the spare sky lies below the
    // view's bottom edge.
    float bottom = eye.y - size - progress * spare * scale;
    engine::Transform& tr = GetTransform();
    float viewWidth = 2.0f * size * static_cast<float>(engine::Screen::Width()) /
                      static_cast<float>(std::max(engine::Screen::Height(), 1));
    float scaleX = m_skySize.x > 0 ? std::max(scale, viewWidth / m_skySize.x) : scale;
    tr.SetLocalScale({scaleX, scale, 1});
    tr.SetPosition({eye.x, bottom, tr.Position().z});
}
