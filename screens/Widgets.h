#pragma once
// Small builders for the screens' UI objects, so each panel's layout reads as a list of
// placements. Positions and sizes are canvas units (640 x 1136 reference, y up); `anchor` is
// the normalised point of the parent's rectangle the object hangs from (and its pivot, unless
// said otherwise). Objects are created under `parent` in the scene being built (or the active
// scene). The look of our texts lives here too: DejaVu Sans Bold with a plum outline.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

// The anchors the screens' layouts use most.
namespace anchor {
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kTop{0.5f, 1};
inline constexpr engine::Vector2 kBottom{0.5f, 0};
inline constexpr engine::Vector2 kTopRight{1, 1};
} // namespace anchor

class Widgets {
public:
    static constexpr engine::Color kPlum{0x3b / 255.0f, 0x2a / 255.0f, 0x4a / 255.0f, 1};
    static constexpr engine::Color kCream{1, 0xf5 / 255.0f, 0xe6 / 255.0f, 1};
    static constexpr engine::Color kWhite{1, 1, 1, 1};
    static constexpr engine::Color kGold{1, 0xdb / 255.0f, 0x51 / 255.0f, 1};

    // An empty object with a RectTransform.
    static engine::RectTransform& Rect(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                                       engine::Vector2 position, engine::Vector2 size);
    // An object that fills its parent.
    static engine::RectTransform& Fill(engine::Transform& parent, std::string name);
    // A sprite; without `size` at the sprite's own size. Not a touch target unless `touchable`.
    static engine::Image& Picture(engine::Transform& parent, std::string name, std::string_view sprite,
                                  engine::Vector2 anchor, engine::Vector2 position,
                                  std::optional<engine::Vector2> size = std::nullopt, bool touchable = false);
    // A bold single-line text centred in its rectangle, outlined in plum.
    static engine::Text& Label(engine::Transform& parent, std::string name, std::string text, float fontSize,
                               engine::Color color, engine::Vector2 anchor, engine::Vector2 position,
                               engine::Vector2 size, float outline = 3);
    // A button object named `name` on a plate sprite. Its picture's RectTransform pivot sits at
    // the sprite's own pivot (the centre of the plate's face), so `position` places the face and
    // children centred on the object sit on the face. Wire its clicks with SetOnClick.
    static engine::Button& PlateButton(engine::Transform& parent, std::string name, std::string_view plate,
                                       engine::Vector2 anchor, engine::Vector2 position,
                                       std::optional<engine::Vector2> size = std::nullopt);
    // The rectangle children of a plate button are centred on: its face.
    static engine::RectTransform& Face(engine::Button& button);
    // A plate button with a caption on its face.
    static engine::Button& CaptionButton(engine::Transform& parent, std::string name, std::string_view plate,
                                         std::string caption, engine::Vector2 anchor,
                                         engine::Vector2 position, float fontSize,
                                         std::optional<engine::Vector2> size = std::nullopt);
    // A round plate button with an icon on its face.
    static engine::Button& IconButton(engine::Transform& parent, std::string name, std::string_view icon,
                                      engine::Vector2 anchor, engine::Vector2 position, float diameter);
    // The icon picture of an IconButton, or null.
    static engine::Image* Icon(engine::Button& button);
};
