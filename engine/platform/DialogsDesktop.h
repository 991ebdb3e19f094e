#pragma once
// SDL's own message box: only the fallback of the in-game modal (DialogsModal) where the game
// cannot draw it (no drawing renderer, no font). One dialog thread owns a queue of boxes and shows them one after
// another with a blocking presenter (SDL_ShowMessageBox by default), while the main loop keeps
// running. Each answer is posted to a locked queue that the main thread drains through
// Dialogs::RunAnswers.
//
// Quitting with a box still open: SDL's box does not return when the game's window closes, so
// Shutdown cannot join a thread that is inside the presenter. The thread owns everything it
// touches (its queue and answers, through a shared_ptr, and its own copy of the presenter), so
// Shutdown detaches it instead of waiting; the process then ends and takes the box with it. An
// answer given after Shutdown is dropped. When no box is open Shutdown joins the thread.
#include "engine/platform/DialogsBackend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class DialogsDesktop : public DialogsBackend {
public:
    // Runs on the dialog thread and blocks until the box is answered. On failure it returns
    // Dismissed and says why in *error.
    using Presenter = std::function<DialogChoice(const DialogBox& box, std::string* error)>;

    explicit DialogsDesktop(Presenter presenter = ShowMessageBox);
    ~DialogsDesktop() override;
    DialogsDesktop(const DialogsDesktop&) = delete;
    DialogsDesktop& operator=(const DialogsDesktop&) = delete;

    void Present(DialogBox box) override;
    std::vector<DialogAnswer> TakeAnswers() override;
    bool AcceptsScriptedAnswer(std::uint64_t) const override { return false; }
    void Shutdown() override;

    // Blocks the caller until an answer is waiting for TakeAnswers (true) or `limit` passed
    // (false). For tests that drive a presenter on the dialog thread; the game never waits.
    bool WaitForAnswer(std::chrono::milliseconds limit) const;

    // The SDL presenter: negative button on the left, positive on the right (as on the phone),
    // Return presses the positive button, Escape the box's escapeButton; closing the box is a
    // dismissal.
    static DialogChoice ShowMessageBox(const DialogBox& box, std::string* error);

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared, Presenter presenter);

    std::shared_ptr<Shared> m_shared;
    Presenter m_presenter;
    std::thread m_thread;
};

} // namespace engine
