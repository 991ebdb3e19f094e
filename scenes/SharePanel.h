#pragma once
// The share screen's objects, under the play scene's canvas.
namespace engine {
class Transform;
}
class ShareUI;
struct GameSettings;

// Posts carry the share address of `settings`, and SAVE writes into its gallery folder.
ShareUI& BuildSharePanel(engine::Transform& canvas, const GameSettings& settings);
