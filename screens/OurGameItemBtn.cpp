/*
 * Answers a press on a catalogue row with the click sound, the landing page and an analytics event
 * named after the bundle id.
 */
#include "screens/OurGameItemBtn.h"

#include "core/GameManager.h"
#include "engine/platform/UrlOpener.h"
#include "services/AnalyticsManager.h"

std::string OurGameItemBtn::EventName(const std::string& aosBundleID) {
    std::string id = aosBundleID;
    const std::string prefix = kBundlePrefix;
    // The search resumes at the erased spot, so back-to-back prefixes go too; an id without the
    // prefix stays unchanged.
    for (std::size_t at = id.find(prefix); at != std::string::npos; at = id.find(prefix, at))
        id.erase(at, prefix.size());
    return "ourgames_" + id;
}

void OurGameItemBtn::OnTouchButton() {
    GameManager::Instance().PlaySound(Sound::BTN_COMMON, false);
    const std::string eventName = EventName(m_itemData.aosBundleID);
    engine::UrlOpener::Open(m_itemData.landingPageURL);
    AnalyticsManager::Instance().SendAnalytics("our_games", eventName, "button_click");
}
