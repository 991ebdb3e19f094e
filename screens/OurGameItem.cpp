/*
 * Fills one catalogue row in two steps: SetItem writes the texts and hands the entry to the
 * button, while SetImage is separate because a row's picture arrives later or not at all.
 */
#include "screens/OurGameItem.h"

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/OurGameItemBtn.h"

void OurGameItem::Awake() {
    engine::Wiring("OurGameItem")
        .Needs(m_gameImage, "its picture (m_gameImage)")
        .Needs(m_nameText, "the name text (m_nameText)")
        .Needs(m_descText, "the description text (m_descText)")
        .Needs(m_btn, "its button (m_btn)");
}

void OurGameItem::SetItem(const OurgameJson& itemData) {
    m_nameText->SetText(itemData.name);
    m_descText->SetText(itemData.description);
    // The button builds its link and its event name from this entry when it is pressed.
    m_btn->m_itemData = itemData;
    m_btn->GetGameObject().SetName(itemData.aosBundleID);
}

void OurGameItem::SetImage(engine::SpritePtr sprite) {
    m_gameImage->SetSprite(std::move(sprite));
}
