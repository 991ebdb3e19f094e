#pragma once
// The desktop's and the headless runner's alert: a modal drawn in the game with the UI layer (a
// dimmed backdrop over the whole screen, a panel with the title and the message, one or two
// buttons), the counterpart of a phone's own alert dialog. It lives on the main thread: a
// click, Enter or Escape posts the answer, which Dialogs::RunAnswers runs in the same frame.
//
// Modal: while a box is up it alone takes input. Its backdrop is a raycast target on the topmost
// canvas (touches stop there), UI::SetModal keeps scripted button presses on its buttons, and it
// takes the frame's keys (Input::ConsumeKeys): Enter presses the positive button, Escape / the
// back key the box's escapeButton (a button without an action) or else leaves the box without
// running anything. So the back key cannot ask the quit question a second time. A second request
// waits behind the open box; the game behind keeps running.
//
// The look comes from Dialogs::Style(), set by the game. The objects are built on the first box
// (the App must exist), survive scene loads and are reused for every box.
//
// Fallback: where the UI layer cannot draw the box (a window without a drawing renderer, no font
// for the texts) a box goes to `fallback`, SDL's own message box (DialogsDesktop), if one is
// given; only the user can answer that one. Headless runs give none: boxes are always modal
// here, drawn with --render or only laid out without it, and answered by scripts or the bot.
#include "engine/platform/DialogsBackend.h"

#include <memory>

namespace engine {

class DialogsModal : public DialogsBackend {
public:
    // `windowed`: the game shows a real window, so a box the UI cannot draw goes to `fallback`.
    explicit DialogsModal(bool windowed = false, std::unique_ptr<DialogsBackend> fallback = nullptr);
    ~DialogsModal() override;
    DialogsModal(const DialogsModal&) = delete;
    DialogsModal& operator=(const DialogsModal&) = delete;

    void Present(DialogBox box) override;
    std::vector<DialogAnswer> TakeAnswers() override;
    bool AcceptsScriptedAnswer(std::uint64_t id) const override;
    void Poll() override;
    void Withdraw(std::uint64_t id) override;
    void Shutdown() override;

    struct State;

private:
    bool CanDraw() const;

    std::shared_ptr<State> m_state;
    bool m_windowed;
    std::unique_ptr<DialogsBackend> m_fallback;
};

} // namespace engine
