#pragma once
// The button of one catalogue item. Pressing it clicks, opens the game's landing page in the
// browser (only http:// and https:// pages are ever opened) and sends the analytics event
// ("our_games", "ourgames_" + the game's bundle id without "com.pemblequist.", "button_click").
// Its object is named after the game's aosBundleID, so scripted input can press it by name.
#include "engine/core/Component.h"
#include "services/ContentJson.h"

#include <string>

class OurGameItemBtn : public engine::Component {
public:
    static constexpr const char* kBundlePrefix = "com.pemblequist.";

    // "ourgames_" + aosBundleID with every "com.pemblequist." removed.
    static std::string EventName(const std::string& aosBundleID);

    void SetBtn(const OurgameJson& itemData) { m_itemData = itemData; }
    void OnTouchButton();

    OurgameJson m_itemData; // a copy: the catalogue replaces its document on every opening
};
