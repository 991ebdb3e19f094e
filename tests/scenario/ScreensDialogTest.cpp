// The in-game alert: a modal over the running game that alone takes the player's input, answered
// by a click, by Enter and Escape, by the input script or by the bot, each answer running its
// button's action once.
#include "ScreensFixture.h"

#include "core/AlertManager.h"
#include "engine/platform/Dialogs.h"
#include "engine/ui/Canvas.h"
#include "play/Player.h"
#include "runner/Autoplay.h"
#include "runner/InputScript.h"

using nlohmann::json;

namespace {

// Where START's face sits, in reference pixels (origin top-left): below the modal's panel.
constexpr float kStartX = 320, kStartY = 568 + 290;

// A button's centre from its "button_rect" event, in reference pixels for a tap.
bool RestingPlace(ScreensGame& s, const std::string& name, float& x, float& y) {
    if (!s.game.RunUntil({{"ev", "button_rect"}, {"name", name}}, 1, true)) return false;
    const json e = s.game.Matching({{"ev", "button_rect"}, {"name", name}}).back();
    const float scale = engine::Canvas::ScaleFactor();
    x = e["x"].get<float>() / scale, y = e["y"].get<float>() / scale;
    return true;
}

void Key(GameHarness& game, InputStep::Action action) {
    InputStep step;
    step.when = InputStep::When::Frame;
    step.frame = engine::Time::FrameCount() + 1;
    step.action = action;
    game.Runner().Script().Queue(step);
}

} // namespace

TEST(ScreensDialog, WhileTheQuitQuestionIsUpNothingBehindItTakesATouchAButtonOrTheBackKey) {
    ScreensGame s;
    s.game.Back();
    s.game.Frames(2);
    ASSERT_EQ(s.game.EventsOf("dialog").size(), 1u);
    ASSERT_NE(engine::UI::FindActiveButton("DialogPositive"), nullptr);
    ASSERT_NE(engine::UI::FindActiveButton("DialogNegative"), nullptr);

    // A tap on START and a scripted press of it go nowhere; the home screen stays.
    s.game.Tap(kStartX, kStartY);
    s.game.Frames(3);
    EXPECT_FALSE(s.game.PressButton("START"));
    EXPECT_TRUE(s.game.Matching({{"ev", "button"}, {"name", "START"}}).empty());
    EXPECT_EQ(s.Play().GetPlayState(), PlayState::HOME);

    // The back key answers the question with its button without an action: no second question.
    s.game.Back();
    s.game.Frames(2);
    EXPECT_EQ(s.game.EventsOf("dialog").size(), 1u);
    auto answers = s.game.EventsOf("dialog_answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["button"], "no");
    EXPECT_TRUE(s.game.EventsOf("quit").empty());
    EXPECT_EQ(engine::UI::FindActiveButton("DialogPositive"), nullptr);

    // The game takes input again, and the next back key asks again.
    s.game.Back();
    s.game.Frames(2);
    EXPECT_EQ(s.game.EventsOf("dialog").size(), 2u);
    Key(s.game, InputStep::Action::DialogPositive); // the script's {"dialog": "positive"}
    s.game.Frames(3);
    answers = s.game.EventsOf("dialog_answer");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1]["button"], "Yes");
    EXPECT_EQ(s.game.EventsOf("quit").size(), 1u);
}

TEST(ScreensDialog, AClickOnTheNegativeButtonClosesTheQuestionAndTheGameGoesOn) {
    ScreensGame s;
    s.game.Back();
    s.game.Frames(2);
    float x = 0, y = 0;
    ASSERT_TRUE(RestingPlace(s, "DialogNegative", x, y));
    EXPECT_GT(y, 568); // on the panel's lower half, left of the middle
    EXPECT_LT(x, 320);
    s.game.Tap(x, y);
    s.game.Frames(3);
    const auto answers = s.game.EventsOf("dialog_answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["button"], "no");
    EXPECT_TRUE(s.game.EventsOf("quit").empty());

    s.game.Tap(kStartX, kStartY);
    EXPECT_TRUE(s.game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 3));
}

TEST(ScreensDialog, ASecondAlertWaitsItsTurnAndEnterAndEscapeAnswerTheOneOnScreen) {
    ScreensGame s;
    int oks = 0, yeses = 0;
    AlertManager::Instance().ShowDialog("", "first", AlertType::OK, [&oks] { ++oks; });
    AlertManager::Instance().ShowDialog("", "second?", AlertType::YES_OR_NO, [&yeses] { ++yeses; });
    s.game.Frames(2);
    ASSERT_EQ(s.game.EventsOf("dialog").size(), 2u);
    EXPECT_EQ(engine::UI::FindActiveButton("DialogNegative"), nullptr); // "first" has one button

    Key(s.game, InputStep::Action::Enter);
    s.game.Frames(2);
    auto answers = s.game.EventsOf("dialog_answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["message"], "first");
    EXPECT_EQ(answers[0]["button"], "OK");
    EXPECT_EQ(oks, 1);
    ASSERT_NE(engine::UI::FindActiveButton("DialogNegative"), nullptr); // now the question

    s.game.Back(); // Escape: "no", the button without an action
    s.game.Frames(2);
    answers = s.game.EventsOf("dialog_answer");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1]["button"], "no");
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(yeses, 0);
    EXPECT_TRUE(engine::Dialogs::Open().empty());
}

TEST(ScreensDialog, TheRoundBehindAnAlertKeepsRunning) {
    ScreensGame s;
    s.StartRound();
    AlertManager::Instance().ShowDialog("", "saved", AlertType::OK);
    const double before = engine::Time::GameTime();
    const float foxBefore = s.Play().m_player->GetTransform().Position().x;
    s.game.Seconds(1);
    EXPECT_NEAR(engine::Time::GameTime() - before, 1.0, 0.05);
    EXPECT_NE(s.Play().m_player->GetTransform().Position().x, foxBefore); // the fox walks on
    EXPECT_EQ(s.Play().GetPlayState(), PlayState::PLAY);
    const float k = engine::Canvas::ScaleFactor();
    EXPECT_TRUE(engine::UI::IsOverUI({320 * k, 600 * k})); // the fox's drop checks this
    s.game.Tap(320, 600); // a tap meant for the round lands on the alert's backdrop
    s.game.Frames(3);
    EXPECT_TRUE(s.game.EventsOf("piece_released").empty());
}

TEST(ScreensDialog, TheBotReadsAnOkAlertForASecondThenPressesOk) {
    ScreensGame s({}, [](Options& o) { o.autoplay = true; });
    AlertManager::Instance().ShowDialog("", "saved", AlertType::OK);
    const double shown = s.game.Now();
    ASSERT_TRUE(s.game.RunUntil({{"ev", "dialog_answer"}}, 3));
    const auto answer = s.game.EventsOf("dialog_answer").back();
    EXPECT_EQ(answer["button"], "OK");
    EXPECT_NEAR(answer["t"].get<double>() - shown, Autoplay::ALERT_READ_TIME, 0.1);
}
