// The alert dialog: captions "OK" / "Yes" / "no", each button runs its own request's action (or
// nothing), leaving a dialog runs nothing, and two requests made together keep their own types
// and actions.
#include "core/AlertManager.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Dialogs.h"
#include "engine/ui/DialogsModal.h"
#include "support/TestScriptedPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::DialogChoice;
using engine::Dialogs;
using testkit::ScriptedDesktop;

namespace {

// Puts the alerts on the modal dialogs, with the test in the user's place: Dialogs::AnswerOldest
// presses a button, the trace listener fills `shown` and `answers`, and the actions made by
// Records fill `ran`. Comparing the three tells what was asked, what was pressed and what ran.
class AlertManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Trace::Reset();
        // The listener captures the fixture; TearDown resets the trace while the fixture still
        // exists.
        engine::Trace::AddListener([this](const nlohmann::json& e) {
            if (e["ev"] == "dialog") shown.push_back(e);
            if (e["ev"] == "dialog_answer") answers.push_back(e["button"]);
        });
        Dialogs::Init(std::make_unique<engine::DialogsModal>());
    }
    void TearDown() override {
        Dialogs::Shutdown();
        engine::Trace::Reset();
    }

    // The action appends its own label, so `ran` shows which actions ran and also in what order.
    std::function<void()> Records(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
    static std::vector<std::string> Buttons(const nlohmann::json& event) {
        return event["buttons"].get<std::vector<std::string>>();
    }

    // A member, so it is destroyed only after TearDown has shut the dialogs down.
    engine::App app;
    std::vector<nlohmann::json> shown;
    std::vector<std::string> answers;
    std::vector<std::string> ran;
};

} // namespace

TEST_F(AlertManagerTest, InstanceIsOneManagerThatSurvivesSceneLoads) {
    AlertManager& manager = AlertManager::Instance();
    EXPECT_EQ(&AlertManager::Instance(), &manager);
    EXPECT_EQ(manager.GetGameObject().Name(), "AlertManager");
    // Being in the persistent scene is what carries the object over a scene load; the test checks
    // the place and loads no scene.
    EXPECT_EQ(&manager.GetGameObject().GetScene(), &app.PersistentScene());
}

TEST_F(AlertManagerTest, AnOkAlertHasOneOkButtonThatRunsItsActionOrNothing) {
    auto& alerts = AlertManager::Instance();
    alerts.ShowDialog("", "SAVED!", AlertType::OK, Records("ok"));
    // No action is given here, so the second press below must add nothing: two answers, but only
    // one entry in `ran`.
    alerts.ShowDialog("", "network error", AlertType::OK);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Buttons(shown[0]), std::vector<std::string>{"OK"});
    EXPECT_EQ(Buttons(shown[1]), std::vector<std::string>{"OK"});
    EXPECT_EQ(shown[1]["title"], "");
    ASSERT_TRUE(Dialogs::AnswerOldest(true));
    ASSERT_TRUE(Dialogs::AnswerOldest(true));
    EXPECT_EQ(ran, std::vector<std::string>{"ok"});
    // The trace names the pressed button even for the alert that had no action to run.
    EXPECT_EQ(answers, (std::vector<std::string>{"OK", "OK"}));
    EXPECT_TRUE(alerts.mYesPressed);
}

TEST_F(AlertManagerTest, TheQuitQuestionAsksYesOrNoTheSameWayEveryTime) {
    auto& alerts = AlertManager::Instance();
    // Each round answers no and then yes. Round 0 ends with mYesPressed true, so round 1 also
    // proves that a no sets it back to false and that the captions do not change with use.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ran.clear();
        alerts.ShowDialog("", "Do you want to quit the game?", AlertType::YES_OR_NO, Records("quit"));
        ASSERT_EQ(Buttons(shown.back()), (std::vector<std::string>{"Yes", "no"}));
        ASSERT_TRUE(Dialogs::AnswerOldest(false));
        EXPECT_TRUE(ran.empty());
        EXPECT_FALSE(alerts.mYesPressed);

        alerts.ShowDialog("", "Do you want to quit the game?", AlertType::YES_OR_NO, Records("quit"));
        ASSERT_EQ(Buttons(shown.back()), (std::vector<std::string>{"Yes", "no"}));
        ASSERT_TRUE(Dialogs::AnswerOldest(true));
        EXPECT_EQ(ran, std::vector<std::string>{"quit"});
        EXPECT_TRUE(alerts.mYesPressed);
    }
}

// Both requests are made before either is answered, so the second has already overwritten the
// manager's fields when the first dialog's button is pressed. Each dialog must therefore carry its
// own copy of type and actions.
TEST_F(AlertManagerTest, TwoRequestsInOneFrameKeepTheirOwnTypesAndActions) {
    auto& alerts = AlertManager::Instance();
    alerts.ShowDialog("", "saved", AlertType::OK, Records("saved-ok"));
    alerts.ShowDialog("", "quit?", AlertType::YES_OR_NO, Records("quit-yes"), Records("quit-no"));
    EXPECT_EQ(alerts.m_type, AlertType::YES_OR_NO); // the fields follow the latest request...

    // ...but the first dialog is still the one-button alert it was asked to be.
    ASSERT_EQ(Dialogs::Open().size(), 2u);
    EXPECT_EQ(Dialogs::Open()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(Dialogs::Open()[1].buttons, (std::vector<std::string>{"Yes", "no"}));
    ASSERT_TRUE(Dialogs::AnswerOldest(true));
    ASSERT_TRUE(Dialogs::AnswerOldest(false));
    // The yes went to the older dialog and the no to the newer one, so one action of each request
    // ran, in the order of the requests.
    EXPECT_EQ(ran, (std::vector<std::string>{"saved-ok", "quit-no"}));
}

// The same overlap with a desktop presenter, where the boxes come one after another: the second is
// read only after the first has been answered.
TEST_F(AlertManagerTest, TwoRequestsKeepTheirOwnValuesOnTheDesktopDialogThread) {
    ScriptedDesktop desktop;
    auto& alerts = AlertManager::Instance();
    alerts.ShowDialog("", "saved", AlertType::OK, Records("saved-ok"));
    alerts.ShowDialog("", "quit?", AlertType::YES_OR_NO, Records("quit-yes"), Records("quit-no"));

    // Waits until the dialog thread has shown that many boxes; reading sooner would race with it.
    auto boxes = desktop.presenter.WaitShown(1);
    EXPECT_EQ(boxes[0].message, "saved");
    EXPECT_EQ(boxes[0].negativeCaption, ""); // built before the thread read any field
    desktop.Answer(DialogChoice::Positive);
    boxes = desktop.presenter.WaitShown(2);
    EXPECT_EQ(boxes[1].positiveCaption, "Yes");
    EXPECT_EQ(boxes[1].negativeCaption, "no");
    desktop.Answer(DialogChoice::Positive);
    EXPECT_EQ(ran, (std::vector<std::string>{"saved-ok", "quit-yes"}));
}

// Leaving counts as neither yes nor no: the question has an action for both buttons, and still
// neither may run.
TEST_F(AlertManagerTest, LeavingTheDialogRunsNoAction) {
    auto& alerts = AlertManager::Instance();
    alerts.ShowDialog("", "quit?", AlertType::YES_OR_NO, Records("quit-yes"), Records("quit-no"));
    alerts.ShowDialog("", "saved", AlertType::OK, Records("ok"));
    ASSERT_TRUE(Dialogs::DismissOldest());
    ASSERT_TRUE(Dialogs::DismissOldest());
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(alerts.mYesPressed);
}

TEST_F(AlertManagerTest, EscapeOnTheDesktopPressesOnlyAButtonGivenNoAction) {
    ScriptedDesktop desktop;
    auto& alerts = AlertManager::Instance();
    // Three cases in turn: a "no" without an action can be pressed by Escape, so can an OK without
    // one, but an OK with an action cannot, as Escape would then run it. Hence Negative, Positive
    // and no button.
    alerts.ShowDialog("", "quit?", AlertType::YES_OR_NO, Records("quit"));
    alerts.ShowDialog("", "error", AlertType::OK);
    alerts.ShowDialog("", "done", AlertType::OK, Records("ok"));
    std::vector<std::optional<DialogChoice>> escapes;
    for (std::size_t i = 1; i <= 3; ++i) {
        // The last box shown is the i-th; it has to be dismissed before the next one can appear,
        // so the loop alternates between waiting and answering.
        escapes.push_back(desktop.presenter.WaitShown(i).back().escapeButton);
        desktop.Answer(DialogChoice::Dismissed);
    }
    EXPECT_EQ(escapes, (std::vector<std::optional<DialogChoice>>{DialogChoice::Negative,
                                                                 DialogChoice::Positive, std::nullopt}));
}

TEST_F(AlertManagerTest, AnAnswerAfterTheManagerIsGoneRunsNothing) {
    auto& alerts = AlertManager::Instance();
    alerts.ShowDialog("", "quit?", AlertType::YES_OR_NO, Records("quit"));
    engine::GameObject::Destroy(alerts.GetGameObject());
    // The frame lets the destruction take effect. The dialog stays open without its manager, which
    // is why the answer below is still accepted although its action must not run.
    app.Frame(1.0f / 60.0f);
    ASSERT_TRUE(Dialogs::AnswerOldest(true));
    EXPECT_TRUE(ran.empty());
}
