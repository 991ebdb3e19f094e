/*
 * Keeps the open alert boxes and their actions in one process-wide state, while a replaceable
 * backend puts the boxes on screen. Show records a request under a fresh id and passes only its
 * texts to the backend. Answers come back by id, either collected once a frame through the pump or
 * made at once by a script, and both routes end in Answer, which removes the entry, traces it and
 * runs the action. The state has no lock, so all of this belongs on the main thread.
 */
#include "engine/platform/Dialogs.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DialogsHeadless.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace engine {
namespace {

struct Entry {
    std::uint64_t id;
    DialogRequest request;
};

struct State {
    std::unique_ptr<DialogsBackend> backend;
    std::deque<Entry> open;
    // Starts at 1 and is not reset by Shutdown, so a late answer to a forgotten box can never
    // match a newer one.
    std::uint64_t nextId = 1;
    DialogStyle style;
};

State& S() {
    static State state;
    return state;
}

class AnswerPump : public System {
public:
    // Poll comes first so that a press it turns into an answer can be run in the same frame.
    void BeforeFrame() override {
        if (S().backend) S().backend->Poll();
        Dialogs::RunAnswers();
    }
};

// Creates the headless backend on first need, so Show also works before Init or after Shutdown.
DialogsBackend& Backend() {
    if (!S().backend) S().backend = std::make_unique<DialogsHeadless>();
    return *S().backend;
}

std::vector<std::string> Buttons(const DialogRequest& r) {
    std::vector<std::string> buttons{r.positiveCaption};
    if (!r.negativeCaption.empty()) buttons.push_back(r.negativeCaption);
    return buttons;
}

} // namespace

void Dialogs::SetStyle(DialogStyle style) {
    S().style = std::move(style);
}

const DialogStyle& Dialogs::Style() {
    return S().style;
}

void Dialogs::Init(std::unique_ptr<DialogsBackend> backend) {
    Shutdown();
    S().backend = std::move(backend);
}

// The style and the id counter survive; only the backend and the open boxes go.
void Dialogs::Shutdown() {
    auto& s = S();
    if (s.backend) s.backend->Shutdown();
    s.backend.reset();
    s.open.clear();
}

void Dialogs::Show(DialogRequest request) {
    auto& s = S();
    const std::uint64_t id = s.nextId++;
    DialogBox box{id,
                  request.title,
                  request.message,
                  request.positiveCaption,
                  request.negativeCaption,
                  request.escapeButton};
    // Without an explicit choice, Escape goes to the button that leaves the box, and only if it
    // has no action. For example, a lone "OK" without onPositive gets Escape, while "Yes"/"No"
    // with onNegative set leaves it unbound.
    if (!box.escapeButton) {
        if (request.negativeCaption.empty()) {
            if (!request.onPositive) box.escapeButton = DialogChoice::Positive;
        } else if (!request.onNegative) {
            box.escapeButton = DialogChoice::Negative;
        }
    }
    // An explicit request for Negative is dropped too when there is no such button to bind.
    if (box.escapeButton == DialogChoice::Negative && request.negativeCaption.empty())
        box.escapeButton.reset();
    Trace::Emit("dialog",
                {{"title", request.title}, {"message", request.message}, {"buttons", Buttons(request)}});
    // The request is moved away here, so the box and the trace above must take their copies first.
    s.open.push_back({id, std::move(request)});
    Backend().Present(std::move(box));
}

bool Dialogs::AnswerOldest(bool positive) {
    return AnswerOldestWith(positive ? DialogChoice::Positive : DialogChoice::Negative);
}

bool Dialogs::DismissOldest() {
    return AnswerOldestWith(DialogChoice::Dismissed);
}

bool Dialogs::AnswerOldestWith(DialogChoice choice) {
    auto& s = S();
    if (s.open.empty()) {
        Log::Warning("a scripted dialog answer found no open dialog");
        return false;
    }
    const Entry& oldest = s.open.front();
    if (!Backend().AcceptsScriptedAnswer(oldest.id)) {
        Log::Warning("a scripted dialog answer cannot press a button of a native dialog");
        return false;
    }
    // A one-button box has no negative button: "negative" leaves it, as the back key would.
    if (choice == DialogChoice::Negative && oldest.request.negativeCaption.empty())
        choice = DialogChoice::Dismissed;
    // Copied because Answer erases the entry that `oldest` refers to.
    const std::uint64_t id = oldest.id;
    Backend().Withdraw(id);
    Answer({id, choice, {}});
    return true;
}

std::vector<OpenDialog> Dialogs::Open() {
    std::vector<OpenDialog> out;
    for (const auto& e : S().open)
        out.push_back({e.id, e.request.title, e.request.message, Buttons(e.request)});
    return out;
}

void Dialogs::RunAnswers() {
    if (!S().backend) return;
    // The answers are a list of their own, so an action may show a box or even replace the backend
    // during the loop. Answers whose boxes that forgets are then skipped by Answer.
    for (const auto& answer : S().backend->TakeAnswers())
        Answer(answer);
}

void Dialogs::Answer(const DialogAnswer& answer) {
    auto& open = S().open;
    auto it = std::find_if(open.begin(), open.end(), [&](const Entry& e) { return e.id == answer.id; });
    if (it == open.end()) return; // answered already, or forgotten by Shutdown
    // Taken out of the list before the action runs, so the action can call Show or Shutdown
    // without touching a live entry, and a second answer with this id finds nothing.
    DialogRequest request = std::move(it->request);
    open.erase(it);
    if (!answer.error.empty())
        Log::Error("cannot show the dialog \"" + request.message + "\": " + answer.error);

    // Both stay empty for a dismissal, which therefore traces an empty caption and runs nothing.
    std::string caption;
    std::function<void()> action;
    if (answer.choice == DialogChoice::Positive) {
        caption = request.positiveCaption;
        action = std::move(request.onPositive);
    } else if (answer.choice == DialogChoice::Negative) {
        caption = request.negativeCaption;
        action = std::move(request.onNegative);
    }
    nlohmann::json fields{{"title", request.title}, {"message", request.message}, {"button", caption}};
    if (answer.choice == DialogChoice::Dismissed) fields["dismissed"] = true;
    Trace::Emit("dialog_answer", std::move(fields));
    if (action) action();
}

System& Dialogs::AnswerSystem() {
    static AnswerPump pump;
    return pump;
}

} // namespace engine
