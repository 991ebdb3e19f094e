// The motions the screens share: a popup's opening and closing on unscaled time, the home
// elements' slide on game time, and blinking on game time.
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/Blink.h"
#include "screens/HomeUI.h"
#include "screens/PopupCurve.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Frame times that add up exactly in binary, so "after 0.3 s" and "past 0.5 s" fall on known
// frames: the popups' 0.3 s motion ends on the 10th frame of 1/32 s, half a second is 16 frames.
constexpr float kDt = 1.0f / 32.0f;
constexpr float kGameDt = 1.0f / 60.0f; // the game's own frame rate

// An app with a canvas; frames advance the engine clock by a fixed frame time.
class Stage {
public:
    Stage() {
        Trace::Reset();
        auto& canvasObj = GameObject::Create("Canvas");
        canvasObj.AddComponent<Canvas>();
        canvasObj.AddComponent<RectTransform>().Stretch();
        canvas = &canvasObj.GetTransform();
    }

    RectTransform& Rect(const std::string& name, Transform* parent = nullptr) {
        auto& o = GameObject::Create(name, parent ? parent : canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta({520, 360});
        return rt;
    }
    void Frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i)
            app.Frame(dt);
    }

    App app;
    Transform* canvas = nullptr;
};

// A panel with a popup window under it, as the pause screen is built.
struct PopupStage : Stage {
    explicit PopupStage(bool parentFalse) {
        // Built as a scene is: the settings are in place before anything wakes.
        app.Build([&] {
            panel = &Rect("Panel");
            window = &Rect("Window", &panel->GetTransform());
            popup = &window->GetGameObject().AddComponent<PopupCurve>();
            popup->m_isAwakeActive = false;
            popup->m_isParentFalse = parentFalse;
            popup->m_animCurve = {AnimationCurve::Linear(), AnimationCurve::Linear()};
        });
        Frames(1);
    }
    float Y() { return window->AnchoredPosition().y; }
    GameObject& Window() { return window->GetGameObject(); }

    RectTransform* panel = nullptr;
    RectTransform* window = nullptr;
    PopupCurve* popup = nullptr;
};

} // namespace

TEST(PopupCurve, OpensFromOneScreenBelowToRestOnUnscaledTimeAndClosesBackDown) {
    PopupStage s(true);
    EXPECT_FALSE(s.Window().ActiveSelf()) << "a window set to start hidden switches itself off";

    // Each frame shows the curve at the time reached before the frame: frame n at (n - 1) / 32 s.
    auto progress = [](int frame) { return (frame - 1) * kDt / 0.3f; };
    Time::SetTimeScale(0); // the pause screen's case: the game stands still, the popup moves
    s.Window().SetActive(true);
    EXPECT_EQ(s.Y(), -1136);
    s.Frames(5);
    EXPECT_NEAR(s.Y(), -1136 + 1136 * progress(5), 0.01f);
    s.Frames(4);
    EXPECT_NEAR(s.Y(), -1136 + 1136 * progress(9), 0.01f) << "not at rest until the motion's time is up";
    s.Frames(1);
    EXPECT_EQ(s.Y(), 0);
    EXPECT_FALSE(s.popup->IsOpening());

    s.popup->ClosePopup();
    s.Frames(1);
    EXPECT_EQ(s.Y(), 0);
    s.Frames(4);
    EXPECT_NEAR(s.Y(), -1136 * progress(5), 0.01f) << "down by the curve x the screen height";
    s.Frames(4);
    EXPECT_TRUE(s.Window().ActiveSelf());
    s.Frames(1);
    EXPECT_EQ(s.Y(), -1136);
    EXPECT_FALSE(s.Window().ActiveSelf());
    EXPECT_FALSE(s.panel->GetGameObject().ActiveSelf());
    Time::SetTimeScale(1);
}

TEST(PopupCurve, CloseDuringOpeningWaitsForTheOpeningThenRunsInFull) {
    for (bool parentFalse : {false, true}) {
        PopupStage s(parentFalse);
        s.Window().SetActive(true);
        s.Frames(3);
        s.popup->ClosePopup();
        s.Frames(7); // the rest of the opening
        EXPECT_EQ(s.Y(), 0);
        EXPECT_TRUE(s.popup->IsClosing());
        s.Frames(9);
        EXPECT_TRUE(s.Window().ActiveSelf()) << "the closing runs its whole time";
        EXPECT_LT(s.Y(), -900);
        s.Frames(1);
        EXPECT_FALSE(s.Window().ActiveSelf());
        EXPECT_EQ(s.panel->GetGameObject().ActiveSelf(), !parentFalse);
        EXPECT_EQ(s.Y(), -1136);

        // Shown again, it opens again from below.
        s.panel->GetGameObject().SetActive(true);
        s.Window().SetActive(true);
        EXPECT_TRUE(s.popup->IsOpening());
        EXPECT_EQ(s.Y(), -1136);
        s.Frames(10);
        EXPECT_EQ(s.Y(), 0);
    }
}

TEST(PopupCurve, OurCurvesOvershootOnOpeningAndEaseInOnClosing) {
    AnimationCurve open = PopupCurve::SpringOpen(), close = PopupCurve::QuickClose();
    float peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, open.Evaluate(i / 100.0f));
    EXPECT_GT(peak, 1.03f);
    EXPECT_LT(peak, 1.1f);
    EXPECT_NEAR(open.Evaluate(0.99f), 1, 0.01f) << "settled by the end, so the snap to rest does not jump";
    EXPECT_LT(close.Evaluate(0.3f), 0.2f);
    EXPECT_NEAR(close.Evaluate(0.99f), 1, 0.03f);
}

TEST(HomeUI, SlidesUpFromItsPlaceAndSwitchesOffAfterHalfASecondOfGameTime) {
    Stage s;
    auto& element = s.Rect("Title");
    element.SetAnchoredPosition({0, 100});
    auto& home = element.GetGameObject().AddComponent<HomeUI>();
    home.m_animCurve = AnimationCurve::Linear(0, 0.1f, 1, 0.1f);
    s.Frames(1);
    EXPECT_EQ(home.m_initPos.y, 100);
    EXPECT_EQ(home.m_targetPos.y, 568);

    // Game time stands still: the steps still add up per frame, the timer does not run.
    Time::SetTimeScale(0);
    home.SetMove();
    s.Frames(3);
    EXPECT_NEAR(element.AnchoredPosition().y, 100 + 3 * 100 * 0.1f, 1e-3f);
    Time::SetTimeScale(1);

    float before = element.AnchoredPosition().y;
    s.Frames(2); // p = 0, then p = 2/32: steps of (100 + 468 p) x 0.1
    EXPECT_NEAR(element.AnchoredPosition().y - before, 100 * 0.1f + (100 + 468 * (2.0f / 32)) * 0.1f, 1e-3f);
    s.Frames(14); // exactly 0.5 s of game time: not past it yet
    EXPECT_TRUE(element.GetGameObject().ActiveSelf());
    EXPECT_TRUE(home.IsMove());
    s.Frames(1); // the first frame past 0.5 s
    EXPECT_FALSE(element.GetGameObject().ActiveSelf());
    EXPECT_FALSE(home.IsMove());
}

TEST(HomeUI, OurCurveTakesAnElementPastTheTopOfATallScreen) {
    Stage s;
    auto& element = s.Rect("Buttons");
    element.Stretch();
    auto& home = element.GetGameObject().AddComponent<HomeUI>();
    s.Frames(1);
    home.SetMove();
    float lowest = 0, last = 0;
    while (element.GetGameObject().ActiveSelf()) {
        last = element.AnchoredPosition().y;
        lowest = std::min(lowest, last);
        s.Frames(1, kGameDt);
    }
    // A 116-unit button centred 120 above the bottom of a 640 x 1315 screen, on its last frame.
    EXPECT_GT(120 + last - 58, 1315) << "the home buttons leave even a tall screen";
    EXPECT_GT(lowest, -30) << "only a small dip before the rise";
}

TEST(Blink, TogglesEveryHalfSecondOfGameTimeWhileEnabled) {
    Stage s;
    RectTransform* hint = nullptr;
    Blink* blinking = nullptr;
    GameObject* handObj = nullptr;
    s.app.Build([&] {
        hint = &s.Rect("Hint");
        handObj = &s.Rect("Hand", &hint->GetTransform()).GetGameObject();
        blinking = &hint->GetGameObject().AddComponent<Blink>();
        blinking->m_blinkObject = handObj;
    });
    RectTransform& holder = *hint;
    Blink& blink = *blinking;
    GameObject& hand = *handObj;

    s.Frames(15);
    EXPECT_TRUE(hand.ActiveSelf());
    std::vector<bool> states;
    for (int i = 0; i < 4; ++i) {
        s.Frames(i == 0 ? 1 : 16);
        states.push_back(hand.ActiveSelf());
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true}));

    Time::SetTimeScale(0);
    s.Frames(64);
    EXPECT_TRUE(hand.ActiveSelf()) << "paused game: no blinking";
    Time::SetTimeScale(1);

    holder.GetGameObject().SetActive(false);
    EXPECT_FALSE(blink.m_isBlink);
    holder.GetGameObject().SetActive(true);
    s.Frames(15);
    EXPECT_TRUE(hand.ActiveSelf()) << "enabled again, it starts a fresh half second";
    s.Frames(1);
    EXPECT_FALSE(hand.ActiveSelf());
}

TEST(Blink, WithoutAnObjectNothingRuns) {
    Stage s;
    auto& holder = s.Rect("Hint");
    auto& blink = holder.GetGameObject().AddComponent<Blink>();
    s.Frames(100);
    EXPECT_TRUE(blink.m_isBlink);
    EXPECT_TRUE(holder.GetGameObject().ActiveSelf());
}
