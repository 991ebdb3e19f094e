/*
 * Runs web requests as coroutines on one component. Get and Post start the request and pass it
 * with the callbacks to WaitForRequest, which polls it and ends in a callback or the alert.
 * Requests may overlap; they share the waiting count and the busy listener, while the elapsed time
 * is local to each.
 */
#include "services/NetManager.h"

#include "core/AlertManager.h"
#include "core/GameManager.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

NetManager& NetManager::Instance() {
    if (auto* live = engine::GameObject::FindObjectOfType<NetManager>()) return *live;
    engine::Log::Info("NetManager Singleton Error!!!");
    const RunServices& run = RunServices::Of(engine::App::Current(), "NetManager");
    auto& object = engine::GameObject::Create("NetManager");
    return object.AddComponent<NetManager>(run.http);
}

void NetManager::Awake() {
    // Done here rather than in Instance, so a runner placed in a scene survives scene loads as
    // well.
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

engine::CoroutineHandle NetManager::Get(const std::string& url, Callback callbackFunc,
                                        ErrorCallback errorFunc, bool isLoadingUI,
                                        TimeoutCallback timeoutFunc) {
    auto www = m_http.Get(url);
    // The callbacks move into the coroutine's parameters and live as long as its frame, not as
    // long as the caller's variables.
    return StartCoroutine(WaitForRequest(std::move(www), std::move(callbackFunc), std::move(errorFunc),
                                         isLoadingUI, std::move(timeoutFunc)));
}

engine::CoroutineHandle NetManager::Post(const std::string& url, const engine::HttpForm& post,
                                         Callback callbackFunc, ErrorCallback errorFunc, bool isLoadingUI,
                                         TimeoutCallback timeoutFunc) {
    auto www = m_http.Post(url, post);
    return StartCoroutine(WaitForRequest(std::move(www), std::move(callbackFunc), std::move(errorFunc),
                                         isLoadingUI, std::move(timeoutFunc)));
}

void NetManager::Cancel(engine::CoroutineHandle request) {
    StopCoroutine(request);
}

void NetManager::ReportBusy(bool busy) {
    if (m_onBusy) m_onBusy(busy);
}

void NetManager::ShowCommError() {
    AlertManager::Instance().ShowDialog("",
                                        GameManager::Instance().GetLanguageText(LanguageTextType::COMM_ERR),
                                        AlertType::OK, nullptr, nullptr);
}

engine::Task NetManager::WaitForRequest(std::shared_ptr<engine::HttpRequest> www, Callback callbackFunc,
                                        ErrorCallback errorFunc, bool isLoadingUI,
                                        TimeoutCallback timeoutFunc) {
    // Leave's destructor takes this back on every way out: the normal end, the time-out's
    // co_return, an exception from a callback, or destruction of the suspended frame.
    ++m_waiting;
    struct Leave {
        int& waiting;
        ~Leave() { --waiting; }
    } leave{m_waiting};
    if (isLoadingUI) ReportBusy(true);
    // This request's own count of one-second waits.
    float timeout = 0;
    while (!www->IsDone()) {
        co_await engine::WaitForSeconds{1.0f};
        timeout += 1.0f;
        if (timeout >= static_cast<float>(TIME_OUT)) {
            engine::Trace::Emit("http", {{"action", "timeout"}, {"url", www->Url()}});
            ShowCommError();
            // On a time-out idle is reported before timeoutFunc runs, whereas callbackFunc and
            // errorFunc below still run while busy.
            if (isLoadingUI) ReportBusy(false);
            if (timeoutFunc) timeoutFunc();
            co_return;
        }
    }
    // Even a request found done at the first look waits one frame, so no callback runs inside Get
    // or Post, before the caller has its handle.
    co_await engine::NextFrame{};
    if (!www->Error()) {
        // callbackFunc must not be empty: unlike the other two callbacks it is called without a
        // check.
        callbackFunc(*www);
    } else if (errorFunc) {
        errorFunc(*www->Error());
    } else {
        ShowCommError();
    }
    if (isLoadingUI) ReportBusy(false);
}
