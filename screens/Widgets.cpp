/*
 * Builds UI objects in layers. Rect and Fill create a bare object with its rectangle; Picture and
 * Label put an image or a text on a Rect. PlateButton turns a Picture into a button and adds a
 * child named "Face", on which CaptionButton and IconButton place their content. The names "Face"
 * and "Icon" are lookup keys for the Face and Icon methods, so renaming those children breaks the
 * lookups.
 */
#include "screens/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Vector2;

engine::RectTransform& Widgets::Rect(engine::Transform& parent, std::string name, Vector2 anchor,
                                     Vector2 position, Vector2 size) {
    auto& object = engine::GameObject::Create(std::move(name), &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with the parent and the
    // size delta is its actual size. With the pivot there too, anchor {1, 1} and position {-20,
    // -20} put the top right corner 20 units inside the parent's.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::RectTransform& Widgets::Fill(engine::Transform& parent, std::string name) {
    auto& object = engine::GameObject::Create(std::move(name), &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.Stretch();
    return rect;
}

engine::Image& Widgets::Picture(engine::Transform& parent, std::string name, std::string_view sprite,
                                Vector2 anchor, Vector2 position, std::optional<Vector2> size,
                                bool touchable) {
    engine::SpritePtr picture = engine::SpriteLibrary::Get(sprite);
    // A sprite at 100 pixels per unit shows one pixel per canvas unit; at 200 pixels per unit, a
    // sprite 300 pixels wide is 150 units wide. This native size counts only when the caller gives
    // no size.
    float unitsPerPixel = 100.0f / picture->pixelsPerUnit;
    Vector2 native{picture->width * unitsPerPixel, picture->height * unitsPerPixel};
    auto& rect = Rect(parent, std::move(name), anchor, position, size.value_or(native));
    auto& image = rect.GetGameObject().AddComponent<engine::Image>(picture);
    image.SetRaycastTarget(touchable);
    return image;
}

engine::Text& Widgets::Label(engine::Transform& parent, std::string name, std::string text, float fontSize,
                             engine::Color color, Vector2 anchor, Vector2 position, Vector2 size,
                             float outline) {
    auto& rect = Rect(parent, std::move(name), anchor, position, size);
    auto& label = rect.GetGameObject().AddComponent<engine::Text>(std::move(text));
    label.SetFontSize(fontSize);
    label.SetBold(true);
    label.SetColor(color);
    label.SetWrap(false);
    // Numbers and English captions: always the Latin face, whatever the player's language.
    label.SetLanguageHint(engine::LanguageHint::None);
    if (outline > 0) label.SetOutline(kPlum, outline);
    // The shadow falls one unit further down than the outline reaches: outline 3 gives an offset
    // of -4, and no outline gives -1.
    label.SetShadow({0.23f, 0.16f, 0.29f, 0.45f}, {0, -outline - 1});
    return label;
}

engine::Button& Widgets::PlateButton(engine::Transform& parent, std::string name, std::string_view plate,
                                     Vector2 anchor, Vector2 position, std::optional<Vector2> size) {
    engine::Image& image = Picture(parent, std::move(name), plate, anchor, position, size, true);
    engine::RectTransform& rect = image.GetRectTransform();
    // The anchor stays; the pivot moves to the face's centre so the position places the face.
    const engine::Vector2 facePivot = image.GetSprite()->pivot;
    rect.SetPivot(facePivot);
    auto& face = Fill(rect.GetTransform(), "Face");
    // The size is read back from the rectangle because `size` may have been omitted. For a plate
    // of 100 x 120 with its pivot at {0.5, 0.6}, the face moves by (0.6 - 0.5) * 120 = 12 units up
    // and not sideways.
    engine::Vector2 s = rect.SizeDelta();
    // A copy of the plate's rectangle moved so its centre lands on the face's centre.
    face.SetAnchoredPosition({(facePivot.x - 0.5f) * s.x, (facePivot.y - 0.5f) * s.y});
    return rect.GetGameObject().AddComponent<engine::Button>();
}

// Looks through direct children only. A button without a "Face" child answers with its own
// rectangle, so the button's object must have a RectTransform.
engine::RectTransform& Widgets::Face(engine::Button& button) {
    for (engine::Transform* child : button.GetTransform().Children())
        if (child->GetGameObject().Name() == "Face")
            if (auto* rect = child->GetGameObject().GetComponent<engine::RectTransform>()) return *rect;
    return *button.GetGameObject().GetComponent<engine::RectTransform>();
}

engine::Button& Widgets::CaptionButton(engine::Transform& parent, std::string name, std::string_view plate,
                                       std::string caption, Vector2 anchor, Vector2 position, float fontSize,
                                       std::optional<Vector2> size) {
    engine::Button& button = PlateButton(parent, std::move(name), plate, anchor, position, size);
    // The caption's box is as wide as the plate and 1.6 times the font size high, so size 30 gets
    // 48 units. Label turns wrapping off, so a long caption stays on one line.
    float width = button.GetGameObject().GetComponent<engine::RectTransform>()->SizeDelta().x;
    Label(Face(button).GetTransform(), "Caption", std::move(caption), fontSize, kWhite, {0.5f, 0.5f}, {0, 0},
          {width, fontSize * 1.6f}, 3.5f);
    return button;
}

engine::Button& Widgets::IconButton(engine::Transform& parent, std::string name, std::string_view icon,
                                    Vector2 anchor, Vector2 position, float diameter) {
    engine::Button& button =
        PlateButton(parent, std::move(name), "ui_btn_round", anchor, position, Vector2{diameter, diameter});
    // Keeps the icon in a fixed proportion to the plate: a diameter of 90 gives an icon of 90 * 64
    // / 120 = 48.
    float iconSize = diameter * 64.0f / 120.0f;
    Picture(Face(button).GetTransform(), "Icon", icon, {0.5f, 0.5f}, {0, 0}, Vector2{iconSize, iconSize});
    return button;
}

// Searches the same face IconButton filled, so a button made by CaptionButton gives null.
engine::Image* Widgets::Icon(engine::Button& button) {
    for (engine::Transform* child : Face(button).GetTransform().Children())
        if (child->GetGameObject().Name() == "Icon")
            return child->GetGameObject().GetComponent<engine::Image>();
    return nullptr;
}
