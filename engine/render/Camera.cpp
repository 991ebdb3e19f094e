/*
 * Keeps the App's list of enabled cameras and converts between world units and screen pixels, with
 * the camera's position at the screen's centre.
 */
#include "engine/render/Camera.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <vector>

namespace engine {
Camera::Camera() : m_registry(App::Current().Get<RenderRegistry>()) {}

Camera* Camera::Main() {
    App* app = App::CurrentOrNull();
    if (!app) return nullptr;
    const auto& list = app->Get<RenderRegistry>().cameras;
    // The camera enabled last wins; when it is disabled, the one before it takes over.
    return list.empty() ? nullptr : list.back();
}

void Camera::OnEnable() {
    m_registry.cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(m_registry.cameras, this);
}

float Camera::PixelsPerUnit() const {
    // m_size is half the visible height in world units: 5 on a 1000-pixel-high screen gives 100
    // pixels per unit.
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
    // Without a positive scale the division below is meaningless, so the camera's own x and y are
    // returned.
    if (ppu <= 0) return {eye.x, eye.y, 0};
    return {eye.x + (screen.x - Screen::Width() * 0.5f) / ppu,
            eye.y + (Screen::Height() * 0.5f - screen.y) / ppu, 0};
}

} // namespace engine
