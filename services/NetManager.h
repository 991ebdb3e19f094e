#pragma once
// The one place where the game fetches a web document (the promotion catalogue's and the game
// banner's JSON). A caller hands over a URL and callbacks; the runner starts the request on the
// run's engine::HttpClient, looks at it once a second of scaled game time (so the pause
// screen freezes it) and gives up at the tenth second:
//
//   looks at 0, 1, ... 9 s after the start; at 10 s the time-out fires without a last look, so a
//   request must be done by the ninth look to count (one done after 9.5 s times out).
//
// Each request counts its own seconds: starting or ending one request never changes how long
// another has left.
//
// Outcome, each at most once, on the main thread, then the sequence ends:
//   success (no error text)     -> callbackFunc(request), which reads text/texture during the call
//   error, errorFunc given      -> errorFunc(error text), no alert
//   error, no errorFunc         -> the communication-error alert
//   time-out                    -> the communication-error alert (errorFunc is NOT called), then
//                                  timeoutFunc() when given; the request is left to run, ignored
// With isLoadingUI the runner reports itself busy while waiting and idle after the callback,
// through the busy listener (the play scene's loading indicator, given by the play scene while it
// is loaded); without it the listener is never called.
// Parsing the answer is the caller's business: the runner looks at neither text nor status.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/net/HttpClient.h"

#include <functional>
#include <memory>
#include <string>

class NetManager : public engine::Component {
public:
    static constexpr int TIME_OUT = 10; // seconds

    using Callback = std::function<void(engine::HttpRequest& request)>;
    using ErrorCallback = std::function<void(const std::string& error)>;
    using TimeoutCallback = std::function<void()>;
    using BusyListener = std::function<void(bool busy)>;

    // Requests go to `http`, which outlives the runner.
    explicit NetManager(engine::HttpClient& http) : m_http(http) {}

    // The live runner; the first call makes the object "NetManager" (kept across scene loads)
    // with the run's web client.
    static NetManager& Instance();

    // Both return at once; the request's sequence runs on the runner. The handle names it for
    // Cancel.
    engine::CoroutineHandle Get(const std::string& url, Callback callbackFunc,
                                ErrorCallback errorFunc = nullptr, bool isLoadingUI = false,
                                TimeoutCallback timeoutFunc = nullptr);
    // Sends `post` as a form, one text field per entry in order.
    engine::CoroutineHandle Post(const std::string& url, const engine::HttpForm& post, Callback callbackFunc,
                                 ErrorCallback errorFunc = nullptr, bool isLoadingUI = false,
                                 TimeoutCallback timeoutFunc = nullptr);
    // Forgets a waiting request: none of its callbacks will run and no alert is shown. A caller
    // whose callbacks point into a scene object cancels in that object's OnDestroy, so an answer
    // arriving after a scene load never reaches a destroyed object. The loading indicator is left
    // as it is (it goes with its scene). Cancelling a finished request does nothing.
    void Cancel(engine::CoroutineHandle request);

    // Requests whose sequence is still waiting.
    int Waiting() const { return m_waiting; }

    // Told busy (true) and idle (false) around the requests made with isLoadingUI; null: nobody.
    void SetBusyListener(BusyListener listener) { m_onBusy = std::move(listener); }

protected:
    void Awake() override;

private:
    engine::Task WaitForRequest(std::shared_ptr<engine::HttpRequest> www, Callback callbackFunc,
                                ErrorCallback errorFunc, bool isLoadingUI, TimeoutCallback timeoutFunc);
    void ShowCommError();
    void ReportBusy(bool busy);

    engine::HttpClient& m_http;
    int m_waiting = 0;
    BusyListener m_onBusy;
};
