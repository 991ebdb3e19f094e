#pragma once
// What a dialog backend puts on screen and what it hands back. The Dialogs facade keeps the
// requests and their actions on the main thread; a backend only sees the texts (DialogBox) and
// answers with the box's id, so no game object or action ever crosses to another thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class DialogChoice { Positive, Negative, Dismissed };

struct DialogBox {
    std::uint64_t id = 0;
    std::string title;
    std::string message;
    std::string positiveCaption;
    std::string negativeCaption; // empty: the box has one button
    // The button that Escape presses, if any. Only a button without an action gets Escape, so
    // leaving a box with Escape never runs anything (the back key on a phone's alert).
    std::optional<DialogChoice> escapeButton;
};

struct DialogAnswer {
    std::uint64_t id = 0;
    DialogChoice choice = DialogChoice::Dismissed;
    std::string error; // why the box could not be shown (then the choice is Dismissed)
};

class DialogsBackend {
public:
    virtual ~DialogsBackend() = default;
    // Main thread. Puts the box on screen, or queues it behind the open one; returns at once.
    virtual void Present(DialogBox box) = 0;
    // Main thread. The answers given since the last call, oldest first.
    virtual std::vector<DialogAnswer> TakeAnswers() = 0;
    // True when a script (or the bot) may answer that box in the user's place
    // (Dialogs::AnswerOldest): the box lives on the main thread, not in a native window.
    virtual bool AcceptsScriptedAnswer(std::uint64_t id) const = 0;
    // Main thread, once a frame before TakeAnswers: a backend drawn in the game reads its keys.
    virtual void Poll() {}
    // Main thread. The facade answered this box itself (a script): take it off the screen.
    virtual void Withdraw(std::uint64_t /*id*/) {}
    // Main thread. Stops showing boxes; must return even while a box is open.
    virtual void Shutdown() = 0;
};

} // namespace engine
