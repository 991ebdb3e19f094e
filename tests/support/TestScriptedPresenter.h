#pragma once
// Stands in for SDL's message box on the desktop dialog thread: it records each box it is given
// and blocks, as the real box does, until the test chooses a button. Shared by the dialog and
// alert tests; opens no window.
#include "engine/platform/Dialogs.h"
#include "engine/platform/DialogsDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace testkit {

class ScriptedPresenter {
public:
    // A guard against a hang, not a timing: every wait normally ends at once.
    static constexpr std::chrono::seconds kGuard{10};

    engine::DialogsDesktop::Presenter Presenter() const {
        return [stage = m_stage](const engine::DialogBox& box, std::string*) {
            std::unique_lock lock(stage->mutex);
            stage->shown.push_back(box);
            stage->changed.notify_all();
            stage->changed.wait(lock, [&] { return !stage->choices.empty() || stage->released; });
            if (stage->choices.empty()) return engine::DialogChoice::Dismissed;
            const auto choice = stage->choices.front();
            stage->choices.pop_front();
            return choice;
        };
    }

    // Waits until `count` boxes have been put on screen and returns them.
    std::vector<engine::DialogBox> WaitShown(std::size_t count) const {
        std::unique_lock lock(m_stage->mutex);
        const bool ok =
            m_stage->changed.wait_for(lock, kGuard, [&] { return m_stage->shown.size() >= count; });
        EXPECT_TRUE(ok) << "the dialog thread showed " << m_stage->shown.size() << " boxes, expected "
                        << count;
        return m_stage->shown;
    }

    // Presses a button of the open box (or of the next one).
    void Choose(engine::DialogChoice choice) const {
        std::lock_guard lock(m_stage->mutex);
        m_stage->choices.push_back(choice);
        m_stage->changed.notify_all();
    }

    // Lets every box still open, or shown later, return as dismissed.
    void Release() const {
        std::lock_guard lock(m_stage->mutex);
        m_stage->released = true;
        m_stage->changed.notify_all();
    }

private:
    struct Stage {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<engine::DialogBox> shown;
        std::deque<engine::DialogChoice> choices;
        bool released = false;
    };
    std::shared_ptr<Stage> m_stage = std::make_shared<Stage>();
};

// Installs a desktop backend driven by a ScriptedPresenter; answers run when RunAnswers is
// called, after the test waited for them.
class ScriptedDesktop {
public:
    ScriptedDesktop() {
        auto backend = std::make_unique<engine::DialogsDesktop>(presenter.Presenter());
        m_backend = backend.get();
        engine::Dialogs::Init(std::move(backend));
    }
    ~ScriptedDesktop() {
        presenter.Release();
        engine::Dialogs::Shutdown();
    }
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Presses a button of the open box and runs the answer on this (the main) thread.
    void Answer(engine::DialogChoice choice) const {
        presenter.Choose(choice);
        EXPECT_TRUE(m_backend->WaitForAnswer(ScriptedPresenter::kGuard));
        engine::Dialogs::RunAnswers();
    }

    ScriptedPresenter presenter;
    engine::DialogsDesktop* Backend() const { return m_backend; }

private:
    engine::DialogsDesktop* m_backend = nullptr;
};

} // namespace testkit
