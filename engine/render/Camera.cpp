#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> list;
    return list;
}
} // namespace

Camera* Camera::Main() {
    auto& list = EnabledCameras();
    return list.empty() ? nullptr : list.back();
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

float Camera::PixelsPerUnit() const {
    return m_size > 0 ? static_cast<float>(Screen::Height()) / (2.0f * m_size) : 0.0f;
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
    Vector3 eye = GetTransform().Position();
    float ppu = PixelsPerUnit();
    return {(world.x - eye.x) * ppu + Screen::Width() * 0.5f,
            Screen::Height() * 0.5f - (world.y - eye.y) * ppu};
}

Vector3 Camera::ScreenToWorld(Vector2 screen) const {
    Vector3 eye = GetTransform().Position();
    float ppu = PixelsPerUnit();
    if (ppu <= 0) return {eye.x, eye.y, 0};
    return {eye.x + (screen.x - Screen::Width() * 0.5f) / ppu,
            eye.y + (Screen::Height() * 0.5f - screen.y) / ppu, 0};
}

} // namespace engine
