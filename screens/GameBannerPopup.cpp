/*
 * Takes a HOME request to an open banner window in two stages. The document fetch through
 * NetManager ends in OnSuccess, which activates this object and starts the coroutine that picks an
 * entry, loads its picture and opens the window. Until a document qualifies the object stays
 * inactive, and the coroutine's failed exits deactivate it again. The manager's flag, set once the
 * window opens, is what stops later requests.
 */
#include "screens/GameBannerPopup.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"
#include "screens/PopupCurve.h"
#include "services/ImageCache.h"
#include "services/NetManager.h"

void GameBannerPopup::Awake() {
    engine::Wiring("GameBannerPopup")
        .Needs(m_popupCurve, "the window's motion (m_popupCurve)")
        .Needs(m_gameBannerImage, "the banner picture (m_gameBannerImage)")
        .Needs(m_backdrop, "the backdrop (m_backdrop)")
        .Needs(m_isAtHome, "the play scene's home question (m_isAtHome)");
}

void GameBannerPopup::Start() {
    GetGameObject().SetActive(false);
}

void GameBannerPopup::OnDestroy() {
    // The runner outlives the play scene: an answer must not reach this destroyed popup.
    if (auto* net = engine::GameObject::FindObjectOfType<NetManager>()) net->Cancel(m_fetch);
}

// Start's deactivation and the coroutine's failed exits come through here too, so the backdrop
// goes off even when no window was opened.
void GameBannerPopup::OnDisable() {
    m_trace.SetShown(false);
    m_backdrop->SetActive(false);
}

bool GameBannerPopup::IsWindowOpen() const {
    return m_popupCurve->GetGameObject().ActiveSelf() && !m_popupCurve->IsClosing();
}

void GameBannerPopup::ShowGameBannerPopup() {
    if (GameManager::Instance().IsGameBannerPopup()) return;
    // The success callback captures this popup, so the handle is kept for OnDestroy to cancel.
    m_fetch = NetManager::Instance().Get(
        m_config.GAME_BANNER_ADDRESS, [this](engine::HttpRequest& request) { OnSuccess(request); },
        [](const std::string&) {}, false);
}

std::vector<const GameBannerJson*> GameBannerPopup::Eligible(const GameBannerJsonArray& document,
                                                             const std::string& ownId) {
    // The pointers lead into `document`, which must outlive the result and keep its entries
    // unchanged.
    std::vector<const GameBannerJson*> out;
    for (const GameBannerJson& entry : document.games) // every entry, the last one included
        if (entry.aosBundleID != ownId && entry.isActive) out.push_back(&entry);
    return out;
}

void GameBannerPopup::OnSuccess(engine::HttpRequest& request) {
    auto document = GameBannerJsonArray::Parse(request.Text());
    if (!document) {
        engine::Log::Info("GameBanner.json is not a banner document: " + request.Url());
        return;
    }
    // Kept in a member because the coroutine's entry pointers lead into it, while the local
    // document ends with this function.
    m_gameBannerJsonArray = std::move(*document);
    // The player has started the round meanwhile: the banner would cover it (next HOME, then).
    if (!m_isAtHome()) return;
    if (!m_gameBannerJsonArray.isActive) return;
    GetGameObject().SetActive(true);
    StartCoroutine(CSetGameBanner());
}

engine::Task GameBannerPopup::CSetGameBanner() {
    const std::vector<const GameBannerJson*> bannerList = Eligible(m_gameBannerJsonArray, m_config.APPLICATION_ID);
    if (bannerList.empty()) {
        GetGameObject().SetActive(false);
        co_return;
    }
    // The empty list was handled above, so there is an index to draw; three entries give 0, 1 or
    // 2.
    const int index = engine::Random::Range(0, static_cast<int>(bannerList.size()));
    const GameBannerJson& picked = *bannerList[static_cast<std::size_t>(index)];
    m_landingPageURL = picked.landingPageURL;
    if (picked.imagePath.empty()) {
        // Nothing to show: hidden again, so the next HOME tries once more.
        GetGameObject().SetActive(false);
        co_return;
    }

    const std::string url = ImageCache::Resolve(m_config.SERVER_ADDRESS, picked.imagePath);
    if (url.empty()) {
        GetGameObject().SetActive(false);
        co_return;
    }
    const ImageCache::Lookup lookup = ImageCache::Find(picked.imagePath, url, m_config.ANALYTICS_FILE);
    std::shared_ptr<engine::HttpRequest> www = m_http.Get(lookup.url);
    while (!www->IsDone()) co_await engine::NextFrame{};
    // Asked again because the round may have started during the frames spent waiting for the
    // picture.
    const bool home = m_isAtHome();
    if (home && !www->Error() && www->Picture()) {
        // Written to the cache only when the picture did not come from a file and the lookup names
        // a file to hold it.
        if (!lookup.isFile && lookup.file) ImageCache::Store(*www->Picture(), *lookup.file, www->PictureHold());
        m_gameBannerImage->SetSprite(ImageCache::PictureSprite(*www));
        // The native size comes from the sprite, so the sprite has to be set first.
        m_gameBannerImage->SetNativeSize();
        m_backdrop->SetActive(true);
        m_popupCurve->GetGameObject().SetActive(true);
        m_trace.SetShown(true);
        GameManager::Instance().SetIsGameBannerPopup(true);
    } else {
        GetGameObject().SetActive(false);
    }
    co_await engine::NextFrame{};
}

void GameBannerPopup::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::CLOSE) {
        m_popupCurve->ClosePopup();
    } else if (name == ButtonName::LANDING) {
        engine::UrlOpener::Open(m_landingPageURL);
    }
}
