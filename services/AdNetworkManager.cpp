/*
 * Owns up to three ads, one of each kind, and turns the network's events into trace entries,
 * follow-up requests and the callers' callbacks. Each ad is created with a handler that captures
 * this manager, so its events arrive in the matching Handle method. The kinds live differently:
 * the interstitial is replaced on every request, while the banner and the rewarded video are
 * created once and loaded again. Closing an interstitial or a rewarded video requests the next
 * one. The Show methods store the caller's callback first, and the later event picks it up.
 */
#include "services/AdNetworkManager.h"

#include "core/AlertManager.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

using engine::AdEvent;

AdNetworkManager::AdNetworkManager(const GameSettings& settings, engine::AdNetwork& network)
    : APP_ID(settings.adAppId), INTERSTITIAL_ID(settings.interstitialAdId),
      REWARDED_ID(settings.rewardedAdId), m_network(network) {}

AdNetworkManager& AdNetworkManager::Instance() {
    // A live manager is returned before RunServices is consulted, so the run's settings and
    // network matter only for the first creation.
    if (auto* live = engine::GameObject::FindObjectOfType<AdNetworkManager>()) return *live;
    const RunServices& run = RunServices::Of(engine::App::Current(), "AdNetworkManager");
    auto& object = engine::GameObject::Create("AdNetworkManager");
    engine::GameObject::DontDestroyOnLoad(object);
    return object.AddComponent<AdNetworkManager>(run.settings, run.ads);
}

const char* AdNetworkManager::ToString(AdType type) {
    switch (type) {
    case AdType::BANNER:
        return "BANNER";
    case AdType::INTERSTITIAL:
        return "INTERSTITIAL";
    case AdType::REWARD_BASED_VIDEO:
        return "REWARD_BASED_VIDEO";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

void AdNetworkManager::TraceAd(const char* action, AdType type) {
    engine::Trace::Emit("ad", {{"action", action}, {"type", ToString(type)}});
}

void AdNetworkManager::Initialize() {
    m_network.Initialize(APP_ID);
}

void AdNetworkManager::OnDestroy() {
    // The ads die with the manager; none may call back into it afterwards.
    for (auto* ad : {&m_bannerView, &m_interstitial, &m_rewardBasedVideo})
        if (*ad) (*ad)->Destroy();
}

void AdNetworkManager::RequestAd(AdType type) {
    switch (type) {
    case AdType::BANNER:
        RequestBanner();
        break;
    case AdType::INTERSTITIAL:
        RequestInterstitial();
        break;
    case AdType::REWARD_BASED_VIDEO:
        RequestRewardBasedVideo();
        break;
    }
}

void AdNetworkManager::InitBanner() {
    m_bannerView = m_network.CreateBanner(BANNER_ID, [this](AdEvent e) { HandleBanner(e); });
}

void AdNetworkManager::RequestBanner() {
    // The banner is created on the first request, and later requests load the same object again.
    if (!m_bannerView) InitBanner();
    TraceAd("request", AdType::BANNER);
    m_bannerView->LoadAd();
}

void AdNetworkManager::InitInsterstitial() {
    // Every request gets a fresh ad, so the previous one is destroyed first and its place taken by
    // the new one.
    if (m_interstitial) m_interstitial->Destroy();
    m_interstitial =
        m_network.CreateInterstitial(INTERSTITIAL_ID, [this](AdEvent e) { HandleInterstitial(e); });
}

void AdNetworkManager::RequestInterstitial() {
    InitInsterstitial();
    TraceAd("request", AdType::INTERSTITIAL);
    m_interstitial->LoadAd();
}

void AdNetworkManager::InitRewardBasedVideo() {
    // Repeated calls keep the existing ad and whatever it has loaded.
    if (m_rewardBasedVideo) return;
    m_rewardBasedVideo =
        m_network.CreateRewardedVideo(REWARDED_ID, [this](AdEvent e) { HandleRewardBasedVideo(e); });
}

void AdNetworkManager::RequestRewardBasedVideo() {
    // Does nothing until InitRewardBasedVideo has created the ad, and never reloads over a video
    // that is ready to show.
    if (!m_rewardBasedVideo || m_rewardBasedVideo->IsLoaded()) return;
    TraceAd("request", AdType::REWARD_BASED_VIDEO);
    m_rewardBasedVideo->LoadAd();
}

void AdNetworkManager::ShowInterstitial(std::function<void()> callBack) {
    if (!m_interstitial) return;
    // Stored before Show, so that the Closed event finds it. An empty function is allowed: it is
    // tested before each use.
    m_interstitialCallBack = std::move(callBack);
    if (m_interstitial->IsLoaded()) {
        // Emitted directly rather than through TraceAd because this entry carries the extra field
        // "loaded".
        engine::Trace::Emit("ad", {{"action", "show"}, {"type", "INTERSTITIAL"}, {"loaded", true}});
        m_interstitial->Show();
        return;
    }
    engine::Trace::Emit("ad", {{"action", "show"}, {"type", "INTERSTITIAL"}, {"loaded", false}});
    GameManager& gm = GameManager::Instance();
    AlertManager::Instance().ShowDialog("", gm.GetLanguageText(LanguageTextType::COMM_ERR), AlertType::OK);
    // The stored callback stays for a later close; this one answer is given now.
    if (m_interstitialCallBack) {
        // A copy is called, so the callback may itself call ShowInterstitial and replace the
        // member while it is running.
        auto call = m_interstitialCallBack;
        call();
    }
}

void AdNetworkManager::ShowRewardBasedVideo(int bonusCoin, std::function<void()> callbackFunc) {
    if (!m_rewardBasedVideo) return;
    if (m_rewardBasedVideo->IsLoaded()) {
        // Bonus and callback are stored only when a video is really about to play, and before
        // Show, so that the Rewarded event finds them.
        m_bonusCoin = bonusCoin;
        m_callbackFinishedAd = std::move(callbackFunc);
        TraceAd("show", AdType::REWARD_BASED_VIDEO);
        m_rewardBasedVideo->Show();
        return;
    }
    GameManager& gm = GameManager::Instance();
    AlertManager::Instance().ShowDialog("", gm.GetLanguageText(LanguageTextType::COMM_ERR), AlertType::OK);
}

void AdNetworkManager::AdDestroy(AdType type) {
    if (type == AdType::BANNER && m_bannerView) m_bannerView->Destroy();
    if (type == AdType::INTERSTITIAL && m_interstitial) m_interstitial->Destroy();
}

// Banner events are only traced; other events are ignored and no state changes.
void AdNetworkManager::HandleBanner(AdEvent e) {
    if (e == AdEvent::Loaded) TraceAd("loaded", AdType::BANNER);
    if (e == AdEvent::FailedToLoad) TraceAd("failed", AdType::BANNER);
}

void AdNetworkManager::HandleInterstitial(AdEvent e) {
    switch (e) {
    case AdEvent::Loaded:
        TraceAd("loaded", AdType::INTERSTITIAL);
        break;
    case AdEvent::FailedToLoad:
        TraceAd("failed", AdType::INTERSTITIAL); // no retry until the next HOME or close
        break;
    case AdEvent::Closed:
        TraceAd("closed", AdType::INTERSTITIAL);
        HandleInterstitialClosed();
        break;
    default:
        break;
    }
}

// The next interstitial starts loading as soon as this one closes. The caller's callback waits
// INTERSTITIAL_CALLBACK_DELAY, and without one nothing is scheduled.
void AdNetworkManager::HandleInterstitialClosed() {
    RequestInterstitial();
    if (m_interstitialCallBack)
        Invoke(&AdNetworkManager::InvokeInterstitialCallBack, INTERSTITIAL_CALLBACK_DELAY);
}

void AdNetworkManager::InvokeInterstitialCallBack() {
    // The member is emptied before the call, so a new callback stored by ShowInterstitial during
    // the call is not wiped afterwards. The test covers a callback already taken by an earlier
    // invocation.
    auto call = std::exchange(m_interstitialCallBack, nullptr);
    if (call) call();
}

void AdNetworkManager::HandleRewardBasedVideo(AdEvent e) {
    switch (e) {
    case AdEvent::Loaded:
        TraceAd("loaded", AdType::REWARD_BASED_VIDEO);
        break;
    case AdEvent::FailedToLoad:
        TraceAd("failed", AdType::REWARD_BASED_VIDEO);
        break;
    case AdEvent::Rewarded:
        HandleRewardBasedVideoRewarded();
        break;
    case AdEvent::Closed:
        TraceAd("closed", AdType::REWARD_BASED_VIDEO);
        HandleRewardBasedVideoClosed();
        break;
    default:
        break;
    }
}

void AdNetworkManager::HandleRewardBasedVideoRewarded() {
    TraceAd("reward", AdType::REWARD_BASED_VIDEO);
    // The callback is also the marker for a reward still owed: a second Rewarded event for the
    // same showing is traced but finds it empty and pays nothing twice.
    if (!m_callbackFinishedAd) return;
    auto call = std::exchange(m_callbackFinishedAd, nullptr);
    call();
    m_isRewarded = true;
}

void AdNetworkManager::HandleRewardBasedVideoClosed() {
    // Takes effect only if Rewarded came before Closed. A video closed without its reward skips
    // the reset, and the next showing overwrites m_bonusCoin.
    if (m_isRewarded && m_bonusCoin > 0) {
        m_isRewarded = false;
        m_bonusCoin = 0;
    }
    // Runs whether or not a reward was granted, so another video is loading for the next offer.
    RequestRewardBasedVideo();
}
