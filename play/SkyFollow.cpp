#include "play/SkyFollow.h"

#include "core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <algorithm>

void SkyFollow::LateUpdate() {
    engine::Vector3 eye = m_camera->GetTransform().Position();
    if (!m_started) {
        m_started = true;
        m_startY = eye.y;
    }
    float size = m_camera->OrthographicSize();
    float scale = size / Config::SCREEN_HARF_RECT_Y;
    float progress = std::clamp((eye.y - m_startY) / RISE_RANGE, 0.0f, 1.0f);
    float spare = std::max(m_skyHeight - Config::SCREEN_RECT_Y, 0.0f); // sky above the first view
    float bottom = eye.y - size - progress * spare * scale;
    engine::Transform& tr = GetTransform();
    tr.SetLocalScale({scale, scale, 1});
    tr.SetPosition({eye.x, bottom, tr.Position().z});
}
