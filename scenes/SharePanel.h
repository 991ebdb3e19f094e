#pragma once
// The share screen's objects, under the play scene's canvas.
namespace engine {
class Transform;
}
class ShareUI;

ShareUI& BuildSharePanel(engine::Transform& canvas);
