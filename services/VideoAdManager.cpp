/*
 * Plays rewarded videos through the run's video network and pays out through a callback kept in
 * the manager. Init starts the network once. ShowRewardedVideo checks readiness, stores the
 * caller's callback and starts the video; when the network answers, HandleShowResult picks the
 * callback up again. A video that is not ready and one that fails end in the same alert.
 */
#include "services/VideoAdManager.h"

#include "core/AlertManager.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

#include <memory>

using engine::VideoAdNetwork;

VideoAdManager::VideoAdManager(const GameSettings& settings, VideoAdNetwork& network)
    : VIDEO_ADS_ID(settings.videoAdsId), m_network(network) {}

VideoAdManager& VideoAdManager::Instance() {
    // Found by searching the live objects, not through a static pointer, so nothing stale is left
    // once a manager has been destroyed.
    if (auto* live = engine::GameObject::FindObjectOfType<VideoAdManager>()) return *live;
    const RunServices& run = RunServices::Of(engine::App::Current(), "VideoAdManager");
    auto& object = engine::GameObject::Create("VideoAdManager");
    engine::GameObject::DontDestroyOnLoad(object);
    return object.AddComponent<VideoAdManager>(run.settings, run.videoAds);
}

void VideoAdManager::TraceAd(const char* action) {
    engine::Trace::Emit("ad", {{"action", action}, {"type", "REWARD_BASED_VIDEO"}, {"network", "video"}});
}

void VideoAdManager::ShowAdsError() {
    AlertManager::Instance().ShowDialog(
        "", GameManager::Instance().GetLanguageText(LanguageTextType::COMM_ERR_ADS), AlertType::OK);
}

void VideoAdManager::Init() {
    // A repeated call leaves before the trace, so "request" is emitted only when the network is
    // really being started.
    if (m_network.IsInitialized()) return;
    TraceAd("request");
    m_network.Initialize(VIDEO_ADS_ID, false);
}

void VideoAdManager::Show() {
    m_network.Show({});
}

bool VideoAdManager::IsReady() const {
    return m_network.IsReady();
}

void VideoAdManager::ShowRewardedVideo(int bonusCoin, std::function<void()> callbackFunc) {
    if (!IsReady()) {
        ShowAdsError();
        return;
    }
    m_bonusCoin = bonusCoin;
    m_callbackFinishedAd = std::move(callbackFunc);
    TraceAd("show");
    // The manager outlives no run: a result arriving after it is gone is dropped.
    m_network.Show(PLACEMENT, [this](VideoAdNetwork::ShowResult r) {
        // Until the search has returned this same manager, the captured pointer is only compared
        // and never followed.
        if (engine::GameObject::FindObjectOfType<VideoAdManager>() == this) HandleShowResult(r);
    });
}

void VideoAdManager::HandleShowResult(VideoAdNetwork::ShowResult result) {
    switch (result) {
    case VideoAdNetwork::ShowResult::Failed:
        TraceAd("failed");
        ShowAdsError();
        break;
    case VideoAdNetwork::ShowResult::Finished: {
        TraceAd("reward");
        if (m_bonusCoin > 0) m_bonusCoin = 0;
        // Emptied before the call: a callback that starts another ShowRewardedVideo stores a new
        // one, which must not be wiped afterwards, and a second Finished finds nothing to run.
        auto call = std::exchange(m_callbackFinishedAd, nullptr);
        if (call) call();
        break;
    }
    case VideoAdNetwork::ShowResult::Skipped:
        TraceAd("closed");
        break;
    }
}
