#pragma once
// Alert dialogs: a title, a message, a positive button and an optional negative one, each with an
// action. Show returns at once. On the desktop and in headless runs the box is an in-game modal
// drawn with the UI layer (engine/ui/DialogsModal; the counterpart of a phone's own alert), with SDL's
// message box only as the fallback where the game cannot draw it (DialogsDesktop, on a thread of
// its own). The chosen button's action always runs on the main thread, in the frame loop.
// Leaving a box without a button (Escape, the back key, closing it) runs no action.
//
// Trace events: "dialog" {title, message, buttons: [captions]} when a box is shown, and
// "dialog_answer" {title, message, button: caption} when it is answered ("button" is "" and
// "dismissed" is true when it was left without a button).
//
// Everything here is main-thread only. The program registers AnswerSystem() with its App so
// desktop answers are run at the start of each frame.
#include "engine/platform/DialogStyle.h"
#include "engine/platform/DialogsBackend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class System;

struct DialogRequest {
    std::string title;
    std::string message;
    std::string positiveCaption;
    std::string negativeCaption;      // empty: no negative button
    std::function<void()> onPositive; // may be empty: the button then only closes the box
    std::function<void()> onNegative;
    // The button Escape presses on a desktop box. SDL's box can bind Escape only to a button, so
    // name one whose action does nothing: leaving the box with Escape then runs nothing, as the
    // back key on a phone's alert. Unset: the box's only button or its negative button when
    // that button has no action; otherwise Escape is not bound.
    std::optional<DialogChoice> escapeButton;
};

// A box that is shown (or queued to be shown) and not answered yet.
struct OpenDialog {
    std::uint64_t id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons; // positive caption, then the negative one if any
};

class Dialogs {
public:
    // Puts `backend` in place: the game's is the in-game modal of the UI layer (DialogsModal),
    // with a window SDL's box (DialogsDesktop) as its fallback. A second Init shuts the previous
    // backend down first. Show without Init only records boxes (DialogsHeadless).
    static void Init(std::unique_ptr<DialogsBackend> backend);
    // Stops the backend and forgets the open boxes without running their actions. It does not
    // wait for a box the user still has open (see DialogsDesktop).
    static void Shutdown();

    static void Show(DialogRequest request);

    // The look of the in-game modal (the game sets its art and sizes once at start-up).
    static void SetStyle(DialogStyle style);
    static const DialogStyle& Style();

    // Answers the oldest open box as the user would (scripted input {"dialog": ...}), traces it
    // and runs its action before returning. False, with a log line, when no box is open or the
    // box is a native one (SDL's fallback) that only the user can answer. "negative" on a one-button box
    // leaves it without running anything.
    static bool AnswerOldest(bool positive);
    // Leaves the oldest open box without a button; runs nothing. Same conditions as AnswerOldest.
    static bool DismissOldest();

    static std::vector<OpenDialog> Open();

    // Runs the actions of the answers the backend has collected, oldest first. Called by
    // AnswerSystem() each frame; tests may call it directly.
    static void RunAnswers();
    // The engine::System (BeforeFrame) that calls RunAnswers. Owned here; lives for the process.
    static System& AnswerSystem();

private:
    static bool AnswerOldestWith(DialogChoice choice);
    static void Answer(const DialogAnswer& answer);
};

} // namespace engine
