#include "engine/platform/DialogsDesktop.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// SDL has no message boxes in a page: the browser's own confirm (two buttons: OK is the positive
// one) or alert (one button). They hold the page until answered and show the browser's captions.
EM_JS(int, BrowserMessageBox, (const char* text, int twoButtons), {
    var t = UTF8ToString(text);
    if (twoButtons) return window.confirm(t) ? 1 : 0;
    window.alert(t);
    return 1;
});
} // namespace
#endif

struct DialogsDesktop::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // a box was queued, or the thread must stop
    std::condition_variable answered; // an answer was posted
    std::deque<DialogBox> boxes;
    std::vector<DialogAnswer> answers;
    bool stopping = false;
    bool showing = false; // the thread is inside the presenter
};

DialogsDesktop::DialogsDesktop(Presenter presenter)
    : m_shared(std::make_shared<Shared>()), m_presenter(std::move(presenter)) {}

DialogsDesktop::~DialogsDesktop() {
    Shutdown();
}

void DialogsDesktop::Present(DialogBox box) {
#ifdef __EMSCRIPTEN__
    // The page has one thread: the box is shown at once (the browser's own box, which holds the
    // page until it is answered) and the answer waits for RunAnswers like a desktop one.
    if (m_shared->stopping) return;
    std::string error;
    const DialogChoice choice = m_presenter(box, &error);
    m_shared->answers.push_back({box.id, choice, std::move(error)});
    return;
#endif
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->stopping) return;
        m_shared->boxes.push_back(std::move(box));
    }
    // Started with the first box, so a game that never shows one never has the thread.
    if (!m_thread.joinable()) m_thread = std::thread(Run, m_shared, m_presenter);
    m_shared->wake.notify_one();
}

std::vector<DialogAnswer> DialogsDesktop::TakeAnswers() {
    std::lock_guard lock(m_shared->mutex);
    return std::exchange(m_shared->answers, {});
}

bool DialogsDesktop::WaitForAnswer(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->answered.wait_for(lock, limit, [&] { return !m_shared->answers.empty(); });
}

void DialogsDesktop::Shutdown() {
    bool boxOpen = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->boxes.clear();
        boxOpen = m_shared->showing;
    }
    m_shared->wake.notify_all();
    if (!m_thread.joinable()) return;
    // The thread re-checks `stopping` under the lock before every box, so when no box is open
    // it ends promptly; inside an open box it may never return (see the header).
    if (boxOpen)
        m_thread.detach();
    else
        m_thread.join();
}

void DialogsDesktop::Run(std::shared_ptr<Shared> shared, Presenter presenter) {
    for (;;) {
        DialogBox box;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->boxes.empty(); });
            if (shared->stopping) return;
            box = std::move(shared->boxes.front());
            shared->boxes.pop_front();
            shared->showing = true;
        }
        std::string error;
        const DialogChoice choice = presenter(box, &error);
        {
            std::lock_guard lock(shared->mutex);
            shared->showing = false;
            if (shared->stopping) return;
            shared->answers.push_back({box.id, choice, std::move(error)});
        }
        shared->answered.notify_all();
    }
}

DialogChoice DialogsDesktop::ShowMessageBox(const DialogBox& box, std::string* error) {
#ifdef __EMSCRIPTEN__
    (void)error;
    std::string text = box.title.empty() ? box.message : box.title + "\n\n" + box.message;
    return BrowserMessageBox(text.c_str(), box.negativeCaption.empty() ? 0 : 1) ? DialogChoice::Positive
                                                                                : DialogChoice::Negative;
#endif
    constexpr int kPositive = 0;
    constexpr int kNegative = 1;
    auto flagsFor = [&](DialogChoice choice) {
        Uint32 flags = choice == DialogChoice::Positive ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (box.escapeButton == choice) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        return flags;
    };
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (!box.negativeCaption.empty())
        buttons[count++] = {flagsFor(DialogChoice::Negative), kNegative, box.negativeCaption.c_str()};
    buttons[count++] = {flagsFor(DialogChoice::Positive), kPositive, box.positiveCaption.c_str()};

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr; // the game's window belongs to the main thread
    data.title = box.title.c_str();
    data.message = box.message.c_str();
    data.numbuttons = count;
    data.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        if (error) *error = SDL_GetError();
        return DialogChoice::Dismissed;
    }
    if (pressed == kPositive) return DialogChoice::Positive;
    if (pressed == kNegative) return DialogChoice::Negative;
    return DialogChoice::Dismissed;
}

} // namespace engine
