// Alert dialogs: Show returns at once, the chosen button's action runs on the main thread, a
// box left without a button runs nothing; headless boxes are answered by scripts, desktop boxes
// are shown one after another on a dialog thread (here with a scripted presenter, no window).
#include "engine/platform/Dialogs.h"

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/DialogsModal.h"
#include "support/TestScriptedPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::DialogChoice;
using engine::DialogRequest;
using engine::Dialogs;
using testkit::ScriptedDesktop;
using testkit::ScriptedPresenter;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Trace::Reset();
        engine::Trace::AddListener([this](const nlohmann::json& e) {
            if (e["ev"] == "dialog" || e["ev"] == "dialog_answer") events.push_back(e);
        });
        Dialogs::Init(std::make_unique<engine::DialogsModal>());
    }
    void TearDown() override {
        Dialogs::Shutdown();
        engine::Trace::Reset();
    }

    // A two-button question whose actions write into `ran`.
    DialogRequest Question(const std::string& message) {
        return {"",
                message,
                "Yes",
                "no",
                [this, message] { ran.push_back(message + ":yes"); },
                [this, message] { ran.push_back(message + ":no"); },
                {}};
    }

    std::vector<nlohmann::json> events;
    std::vector<std::string> ran;
};

} // namespace

TEST_F(DialogsTest, ShowTracesTheBoxAndRunsNothingUntilAnswered) {
    Dialogs::Show(Question("quit?"));
    Dialogs::Show({"Title", "saved", "OK", "", nullptr, nullptr, {}});

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["message"], "quit?");
    EXPECT_EQ(events[0]["buttons"], nlohmann::json({"Yes", "no"}));
    EXPECT_EQ(events[1]["title"], "Title");
    EXPECT_EQ(events[1]["buttons"], nlohmann::json({"OK"}));
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(Dialogs::Open().size(), 2u);
    EXPECT_EQ(Dialogs::Open()[1].buttons, std::vector<std::string>{"OK"});
}

TEST_F(DialogsTest, ScriptedAnswersCloseTheOldestBoxAndRunOnlyItsChosenAction) {
    Dialogs::Show(Question("first"));
    Dialogs::Show(Question("second"));

    ASSERT_TRUE(Dialogs::AnswerOldest(false));
    EXPECT_EQ(ran, std::vector<std::string>{"first:no"});
    ASSERT_TRUE(Dialogs::AnswerOldest(true));
    EXPECT_EQ(ran, (std::vector<std::string>{"first:no", "second:yes"}));
    EXPECT_TRUE(Dialogs::Open().empty());
    EXPECT_FALSE(Dialogs::AnswerOldest(true)); // nothing left to answer

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2]["ev"], "dialog_answer");
    EXPECT_EQ(events[2]["message"], "first");
    EXPECT_EQ(events[2]["button"], "no");
    EXPECT_EQ(events[3]["button"], "Yes");
}

TEST_F(DialogsTest, LeavingABoxWithoutAButtonRunsNothing) {
    Dialogs::Show(Question("quit?"));
    ASSERT_TRUE(Dialogs::DismissOldest());
    // "negative" on a one-button box has no button to press: it leaves the box.
    Dialogs::Show({"", "saved", "OK", "", [this] { ran.push_back("ok"); }, nullptr, {}});
    ASSERT_TRUE(Dialogs::AnswerOldest(false));

    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Dialogs::Open().empty());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1]["button"], "");
    EXPECT_EQ(events[1]["dismissed"], true);
    EXPECT_EQ(events[3]["dismissed"], true);
}

TEST_F(DialogsTest, AnActionMayAskAgain) {
    DialogRequest request = Question("quit?");
    request.onNegative = [this] { Dialogs::Show(Question("really?")); };
    Dialogs::Show(std::move(request));

    ASSERT_TRUE(Dialogs::AnswerOldest(false));
    ASSERT_EQ(Dialogs::Open().size(), 1u);
    EXPECT_EQ(Dialogs::Open()[0].message, "really?");
}

TEST_F(DialogsTest, ShutdownForgetsOpenBoxesWithoutRunningThem) {
    Dialogs::Show(Question("quit?"));
    Dialogs::Shutdown();
    EXPECT_TRUE(Dialogs::Open().empty());
    EXPECT_TRUE(ran.empty());
}

TEST_F(DialogsTest, DesktopShowReturnsWhileTheBoxIsOpenAndTheAnswerRunsOnTheMainThreadNextFrame) {
    ScriptedDesktop desktop;
    engine::App app;
    app.AddSystem(Dialogs::AnswerSystem());
    std::thread::id actionThread;
    DialogRequest request = Question("quit?");
    request.onPositive = [&] { actionThread = std::this_thread::get_id(); };

    Dialogs::Show(std::move(request)); // returns although the presenter blocks
    const auto shown = desktop.presenter.WaitShown(1);
    EXPECT_EQ(shown[0].message, "quit?");
    EXPECT_EQ(shown[0].positiveCaption, "Yes");
    EXPECT_EQ(shown[0].negativeCaption, "no");
    EXPECT_EQ(events.size(), 1u); // "dialog" is traced on the main thread at Show

    desktop.presenter.Choose(DialogChoice::Positive);
    ASSERT_TRUE(desktop.Backend()->WaitForAnswer(ScriptedPresenter::kGuard));
    EXPECT_EQ(actionThread, std::thread::id()); // posted, not run on the dialog thread
    app.Frame(1.0f / 60.0f);
    EXPECT_EQ(actionThread, std::this_thread::get_id());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["button"], "Yes");
    EXPECT_FALSE(Dialogs::AnswerOldest(true)); // only the user answers a native box
}

TEST_F(DialogsTest, DesktopShowsBoxesOneAfterAnother) {
    ScriptedDesktop desktop;
    Dialogs::Show(Question("first"));
    Dialogs::Show(Question("second"));

    EXPECT_EQ(desktop.presenter.WaitShown(1).size(), 1u);
    desktop.Answer(DialogChoice::Negative);
    const auto shown = desktop.presenter.WaitShown(2);
    EXPECT_EQ(shown[1].message, "second");
    desktop.Answer(DialogChoice::Dismissed);

    EXPECT_EQ(ran, std::vector<std::string>{"first:no"});
    EXPECT_TRUE(Dialogs::Open().empty());
}

TEST_F(DialogsTest, EscapeIsBoundOnlyToAButtonWithoutAnAction) {
    struct Case {
        const char* name;
        DialogRequest request;
        std::optional<DialogChoice> escape;
    };
    auto act = [] {};
    const Case cases[] = {
        {"question, no negative action", {"", "q", "Yes", "no", act, nullptr, {}}, DialogChoice::Negative},
        {"question, both actions", {"", "q", "Yes", "no", act, act, {}}, std::nullopt},
        {"alert without action", {"", "a", "OK", "", nullptr, nullptr, {}}, DialogChoice::Positive},
        {"alert with action", {"", "a", "OK", "", act, nullptr, {}}, std::nullopt},
        {"named by the caller",
         {"", "a", "OK", "", act, nullptr, DialogChoice::Positive},
         DialogChoice::Positive},
        {"negative named on one button",
         {"", "a", "OK", "", act, nullptr, DialogChoice::Negative},
         std::nullopt},
    };
    ScriptedDesktop desktop;
    std::size_t count = 0;
    for (const auto& c : cases) {
        Dialogs::Show(c.request);
        const auto shown = desktop.presenter.WaitShown(++count);
        EXPECT_EQ(shown.back().escapeButton, c.escape) << c.name;
        desktop.Answer(DialogChoice::Dismissed);
    }
}

TEST_F(DialogsTest, DesktopShutdownDoesNotWaitForABoxTheUserLeftOpen) {
    ScriptedPresenter presenter;
    Dialogs::Init(std::make_unique<engine::DialogsDesktop>(presenter.Presenter()));
    Dialogs::Show(Question("quit?"));
    presenter.WaitShown(1);

    Dialogs::Shutdown();                      // returns although the box never answers
    presenter.Choose(DialogChoice::Positive); // a late answer goes nowhere
    Dialogs::RunAnswers();
    EXPECT_TRUE(ran.empty());
}

// SDL's own box is only the fallback of a window the game cannot draw its modal in (here: no
// drawing renderer). Only the user answers it; the answer still runs on the main thread.
TEST_F(DialogsTest, AWindowThatCannotDrawTheModalFallsBackToTheNativeBox) {
    ScriptedPresenter presenter;
    auto native = std::make_unique<engine::DialogsDesktop>(presenter.Presenter());
    engine::DialogsDesktop* box = native.get();
    Dialogs::Init(std::make_unique<engine::DialogsModal>(true, std::move(native)));
    Dialogs::Show(Question("quit?"));
    ASSERT_EQ(presenter.WaitShown(1).size(), 1u);
    EXPECT_FALSE(Dialogs::AnswerOldest(true)); // a script cannot press a native box's button
    presenter.Choose(DialogChoice::Negative);
    ASSERT_TRUE(box->WaitForAnswer(ScriptedPresenter::kGuard));
    Dialogs::RunAnswers();
    EXPECT_EQ(ran, std::vector<std::string>{"quit?:no"});
    EXPECT_TRUE(Dialogs::Open().empty());
    presenter.Release();
    Dialogs::Shutdown();
}
