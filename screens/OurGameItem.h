#pragma once
// One row of the catalogue: the game's picture, name and description, and its button.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "services/ContentJson.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class OurGameItemBtn;

class OurGameItem : public engine::Component {
public:
    // Name and description texts, the button's entry, and the object's name (the bundle id).
    void SetItem(const OurgameJson& itemData);
    void SetImage(engine::SpritePtr sprite);

    engine::Image* m_gameImage = nullptr; // set in the template
    engine::Text* m_nameText = nullptr;   // set in the template
    engine::Text* m_descText = nullptr;   // set in the template
    OurGameItemBtn* m_btn = nullptr;      // set in the template

protected:
    void Awake() override;
};
