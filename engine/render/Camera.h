#pragma once
// Orthographic camera: the view is centred on the camera object's world position and is
// 2 x orthographicSize world units high; its width follows the render aspect ratio.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    static Camera* Main(); // the current App's most recently enabled camera, or null

    float OrthographicSize() const { return m_size; }
    void SetOrthographicSize(float size) { m_size = size; }
    Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }
    // A shift of the drawn picture only, in world units (a screen shake): the renderer draws the
    // view as if the eye stood this far off the camera's position. The transform, WorldToScreen
    // and ScreenToWorld ignore it, so nothing the game computes moves with it.
    Vector2 ViewOffset() const { return m_viewOffset; }
    void SetViewOffset(Vector2 offset) { m_viewOffset = offset; }

    // Conversions between world units and render-resolution pixels (origin top-left).
    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const;
    float PixelsPerUnit() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderRegistry& m_registry; // the App's, which outlives its components
    float m_size = 5.68f;
    Color m_background{0.55f, 0.75f, 0.95f, 1};
    Vector2 m_viewOffset{};
};

} // namespace engine
