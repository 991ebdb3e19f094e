/*
 * Recomputes the main camera's view width every frame and widens the object to match, leaving its
 * y and z scale alone.
 */
#include "play/CoverViewWidth.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>

void CoverViewWidth::LateUpdate() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || m_pictureWidth <= 0) return;
    float viewWidth = 2.0f * camera->OrthographicSize() * static_cast<float>(engine::Screen::Width()) /
                      static_cast<float>(std::max(engine::Screen::Height(), 1));
    engine::Transform& tr = GetTransform();
    engine::Vector3 scale = tr.LocalScale();
    // An orthographic size of 5 at 2000x1000 gives a view 20 wide, so a picture 10 wide gets x
    // scale 2.
    tr.SetLocalScale({std::max(1.0f, viewWidth / m_pictureWidth), scale.y, scale.z});
}
