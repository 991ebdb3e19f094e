// The home screen as a player meets it: START and the slide away, the sound switch, and the
// back key's quit question.
#include "ScreensFixture.h"

#include "core/SoundBtn.h"
#include "engine/platform/Dialogs.h"
#include "engine/ui/Image.h"
#include "screens/HomeUI.h"

using nlohmann::json;

// Every delay here is measured in game time from the press. Events count only from the trace
// position that Mark took, so what the start-up already logged stays out of the Since checks.
TEST(ScreensHome, StartHidesItsButtonAtOnceSlidesTheRestAwayAndThePanelGoesTwoSecondsLater) {
    ScreensGame s;
    ASSERT_EQ(s.game.Matching({{"ev", "panel"}, {"name", "home"}, {"shown", true}}).size(), 1u);
    HomePanel& home = s.Home();
    // With no elements, the per-element checks below would pass without testing anything.
    ASSERT_FALSE(home.m_homeUIArray.empty());

    // Taken before the press, because the button and READY events are expected before this test
    // runs another frame.
    std::size_t mark = s.Mark();
    s.Press("START");
    const double start = engine::Time::GameTime();
    EXPECT_FALSE(home.m_startBtnObj->ActiveSelf()) << "the start button goes in the same frame";
    EXPECT_EQ(s.Since(mark, {{"ev", "button"}, {"panel", "home"}, {"name", "START"}}).size(), 1u);
    EXPECT_EQ(s.Since(mark, {{"ev", "PlayState"}, {"value", "READY"}}).size(), 1u);

    // Each element is off from the first frame after 0.5 s of game time.
    std::vector<double> off(home.m_homeUIArray.size(), -1);
    // The loop runs to 0.6 s, past the latest accepted time of 0.525 s, so an element that goes on
    // time is caught. One that never goes keeps -1 and fails the lower bound below.
    while (engine::Time::GameTime() - start < 0.6) {
        s.game.Frames(1);
        // Only the first frame in which an element is off is recorded; the off[i] < 0 test keeps
        // later frames from overwriting it.
        for (std::size_t i = 0; i < off.size(); ++i)
            if (off[i] < 0 && !home.m_homeUIArray[i]->GetGameObject().ActiveSelf())
                off[i] = engine::Time::GameTime() - start;
    }
    for (double t : off) {
        EXPECT_GT(t, 0.5);
        // One and a half frames at 60 per second is 0.025 s, which leaves room for the frame that
        // first passes the half second.
        EXPECT_LE(t, 0.5 + 1.5 / 60);
    }

    // The wait has to come first: hidden.back() below needs the hide event to be in the trace.
    ASSERT_TRUE(s.ShownWithin("home", 3, false));
    auto hidden = s.game.Matching({{"ev", "panel"}, {"name", "home"}, {"shown", false}});
    EXPECT_NEAR(hidden.back()["gt"].get<double>() - start, 2.0, 1.5 / 60);
    // The play panel is already up by then: PLAY comes one second after READY.
    auto play = s.game.Matching({{"ev", "panel"}, {"name", "play"}, {"shown", true}});
    ASSERT_EQ(play.size(), 1u);
    EXPECT_NEAR(play[0]["gt"].get<double>() - start, 1.0, 1.5 / 60);
    auto texts = s.game.Matching({{"ev", "text"}, {"target", "score"}});
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back()["value"], "0");
    EXPECT_EQ(s.game.Matching({{"ev", "text"}, {"target", "best"}}).back()["value"], "BEST 0");
}

TEST(ScreensHome, SoundSwitchOffIsSilentAndStaysSilentOnIsHeardAndStartsTheMainMusic) {
    ScreensGame s;
    auto* soundButton = engine::UI::FindActiveButton("SOUND");
    ASSERT_NE(soundButton, nullptr);
    auto* sw = soundButton->GetGameObject().GetComponent<SoundBtn>();
    ASSERT_NE(sw, nullptr);
    // The first press must be the one that switches off, so the switch has to start on.
    ASSERT_TRUE(sw->IsSound());
    // The main music is waiting for the opening to end.
    auto delayed = s.game.Matching({{"ev", "bgm"}, {"action", "delay"}, {"clip", "MAIN"}});
    ASSERT_EQ(delayed.size(), 1u);
    // Game time at which the delayed music would start: an event logged at 1.0 with a delay of 3
    // gives 4.0.
    const double due = delayed[0]["gt"].get<double>() + delayed[0]["delay"].get<double>();
    // Had the music started already, the silence checked further down would say nothing about a
    // cancelled start.
    ASSERT_LT(engine::Time::GameTime(), due);

    std::size_t mark = s.Mark();
    s.Press("SOUND");
    EXPECT_FALSE(sw->IsSound());
    EXPECT_TRUE(s.Since(mark, {{"ev", "sound"}, {"action", "play"}}).empty())
        << "no click when switching off";
    EXPECT_EQ(s.Since(mark, {{"ev", "bgm"}, {"action", "stop"}}).size(), 1u);
    EXPECT_EQ(s.Since(mark, {{"ev", "sound"}, {"action", "stop"}}).size(), 1u);
    EXPECT_EQ(s.Since(mark, {{"ev", "pref_write"}, {"name", "SETTING_SOUND"}}).size(), 1u)
        << "stored at once";
    EXPECT_EQ(GameManager::Instance().GetData(GameDataKey::SETTING_SOUND), "0");
    EXPECT_EQ(s.Since(mark, {{"ev", "button"}, {"panel", "home"}, {"name", "SOUND"}}).size(), 1u);
    EXPECT_EQ(sw->m_soundImage->GetSprite()->name, "ui_icon_sound_off");

    // The main music that was waiting for the opening's end does not start.
    s.game.Seconds(due - engine::Time::GameTime() + 1);
    EXPECT_TRUE(s.Since(mark, {{"ev", "bgm"}, {"action", "play"}}).empty());

    // A new mark keeps the first press's write of the setting out of the count, which must again
    // be one.
    mark = s.Mark();
    s.Press("SOUND");
    EXPECT_TRUE(sw->IsSound());
    EXPECT_EQ(s.Since(mark, {{"ev", "pref_write"}, {"name", "SETTING_SOUND"}}).size(), 1u);
    EXPECT_EQ(GameManager::Instance().GetData(GameDataKey::SETTING_SOUND), "1");
    EXPECT_EQ(s.Since(mark, {{"ev", "bgm"}, {"action", "play"}, {"clip", "MAIN"}, {"loop", true}}).size(),
              1u);
    EXPECT_FALSE(s.Since(mark, {{"ev", "sound"}, {"action", "play"}, {"clip", "BTN_COMMON"}}).empty());
    EXPECT_EQ(sw->m_soundImage->GetSprite()->name, "ui_icon_sound_on");
}

TEST(ScreensHome, SoundSwitchShowsTheStoredSettingWhenTheSceneLoads) {
    ScreensGame s;
    s.Press("SOUND"); // off, stored
    // The switch is looked up only after this load, so the test reads the new scene's component
    // and not one held from before.
    GameManager::Instance().ChangeScene("PlayScene");
    ASSERT_TRUE(s.game.RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 5));
    auto* sw = engine::UI::FindActiveButton("SOUND")->GetGameObject().GetComponent<SoundBtn>();
    EXPECT_FALSE(sw->IsSound());
    EXPECT_EQ(sw->m_soundImage->GetSprite()->name, "ui_icon_sound_off");
}

TEST(ScreensHome, BackOnTheHomeScreenAsksToQuitAndYesQuits) {
    ScreensGame s;
    s.game.Back();
    s.game.Frames(2);
    auto dialogs = s.game.EventsOf("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["buttons"], json::array({"Yes", "no"}));
    // True picks the first button, Yes; the quit event is looked for after two more frames.
    ASSERT_TRUE(engine::Dialogs::AnswerOldest(true));
    s.game.Frames(2);
    EXPECT_EQ(s.game.EventsOf("quit").size(), 1u);
}

TEST(ScreensHome, BackDuringTheRoundAndOnThePauseScreenDoesNothing) {
    ScreensGame s;
    s.StartRound();
    s.game.Back();
    s.game.Frames(2);
    s.Press("PAUSE");
    s.game.Back();
    s.game.Frames(2);
    // The whole trace is searched, so one check covers both back presses, the one in the round and
    // the one on the pause screen.
    EXPECT_TRUE(s.game.EventsOf("dialog").empty());
    // Back must not act as CONTINUE either: the round is still paused.
    EXPECT_EQ(s.Play().GetPlayState(), PlayState::PAUSE);
}
