// Touches on the UI: a click needs a press and a release over the same button, delivered before
// Update; what blocks touches; scripted presses; and pointer-over-UI answered during Update.
#include "support/TestRenderKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIPanel.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Records what the game's Update would see.
class Watcher : public Component {
public:
    int clicksSeenInUpdate = 0;
    bool overUI = false;
    // Must point at a counter before the first frame, since Update reads through it.
    int* clicks = nullptr;

protected:
    // Runs inside the frame, so it shows whether a click and the pointer state were ready before
    // game code ran, which a look after the frame could not tell.
    void Update() override {
        clicksSeenInUpdate = *clicks;
        overUI = UI::IsPointerOverUI(0);
    }
};

// A headless (None) stage with the touch feed and the UI system, a canvas, and two buttons:
// "Play" 200 x 100 at the centre and "Close" 100 x 100 at the top-right corner.
class Menu {
public:
    Menu() {
        stage.app.AddSystem(feed);
        stage.app.AddSystem(ui);
        // Buttons are children of the canvas, so it has to exist before MakeButton, which takes
        // its transform as the default parent.
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        play = &MakeButton("Play", {0.5f, 0.5f}, {0, 0}, {200, 100}, playClicks);
        close = &MakeButton("Close", {1, 1}, {-50, -50}, {100, 100}, closeClicks);
        auto& w = GameObject::Create("watcher");
        watcher = &w.AddComponent<Watcher>();
        watcher->clicks = &playClicks;
    }

    // Both anchors are the same point, so the size delta is the button's real size. The Image
    // gives it the area that touches hit, and the click handler holds a reference to counter,
    // which must outlive the last click.
    Button& MakeButton(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, int& counter,
                       Transform* parent = nullptr) {
        auto& o = GameObject::Create(name, parent ? parent : &canvas->GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(anchor, anchor);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.SetOnClick([&counter] { ++counter; });
        return b;
    }

    void Frame() { stage.app.Frame(kDt); }
    // Press and release are both fed before the first frame, so the tap begins and ends within it.
    // The second frame gives a late or repeated click the chance to show up in the counters.
    void Tap(Vector2 p) {
        feed.Down(0, p);
        feed.Up(0, p);
        Frame();
        Frame();
    }

    Stage stage{RendererKind::None};
    TouchFeed feed;
    UI& ui = UI::Instance();
    GameObject* canvas = nullptr;
    Button* play = nullptr;
    Button* close = nullptr;
    Watcher* watcher = nullptr;
    int playClicks = 0, closeClicks = 0;
};

// Screen points with y running down, on a 640 x 1136 screen. Play spans x 220 to 420 and y 518 to
// 618, so (330, 560) is inside it, 10 right of and 8 above its centre. Close spans x 540 to 640
// and y 0 to 100, and holds (600, 40).
constexpr Vector2 kOnPlay{330, 560}, kOffPlay{100, 900}, kOnClose{600, 40};

} // namespace

TEST(Button, ClickNeedsPressAndReleaseOverTheSameButton) {
    struct Step {
        char what; // d = down, m = move, u = up, . = nothing this frame
        Vector2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int playClicks, closeClicks;
    };
    // What counts is where the press began and where the release came; leaving in between does not
    // matter, so sliding off and back still clicks. A press that began elsewhere, or a release
    // over another button, clicks neither.
    const Case cases[] = {
        {"press and release over it", {{'d', kOnPlay}, {'.', {}}, {'u', kOnPlay}}, 1, 0},
        {"slide off and release outside", {{'d', kOnPlay}, {'m', kOffPlay}, {'u', kOffPlay}}, 0, 0},
        {"press outside and slide onto it", {{'d', kOffPlay}, {'m', kOnPlay}, {'u', kOnPlay}}, 0, 0},
        {"slide off and back again", {{'d', kOnPlay}, {'m', kOffPlay}, {'m', kOnPlay}, {'u', kOnPlay}}, 1, 0},
        {"release over another button", {{'d', kOnPlay}, {'m', kOnClose}, {'u', kOnClose}}, 0, 0},
    };
    for (const Case& c : cases) {
        Menu menu;
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps) {
            if (s.what == 'd') menu.feed.Down(0, s.at);
            if (s.what == 'm') menu.feed.Move(0, s.at);
            if (s.what == 'u') menu.feed.Up(0, s.at);
            menu.Frame();
            if (s.what == 'u') {
                EXPECT_EQ(menu.watcher->clicksSeenInUpdate, c.playClicks); // clicked before Update
            }
        }
        // One more frame without input: a click must not come late or twice.
        menu.Frame();
        EXPECT_EQ(menu.playClicks, c.playClicks);
        EXPECT_EQ(menu.closeClicks, c.closeClicks);
    }
    // A tap lifted in the frame it began still clicks.
    Menu menu;
    menu.Tap(kOnClose);
    EXPECT_EQ(menu.closeClicks, 1);
}

TEST(Button, LooksPressedOnlyWhileHeldOverIt) {
    Menu menu;
    auto& rt = *menu.play->GetGameObject().GetComponent<RectTransform>();
    auto& image = *menu.play->GetGameObject().GetComponent<Image>();
    menu.feed.Down(0, kOnPlay);
    menu.Frame();
    EXPECT_TRUE(menu.play->IsPressed());
    EXPECT_FLOAT_EQ(rt.VisualScale(), 0.95f);
    EXPECT_LT(image.StateTint().r, 1.0f);
    // The finger is still down here, so the normal look comes from leaving the button, not from
    // the release.
    menu.feed.Move(0, kOffPlay);
    menu.Frame();
    EXPECT_FALSE(menu.play->IsPressed());
    EXPECT_FLOAT_EQ(rt.VisualScale(), 1.0f);
    menu.feed.Up(0, kOffPlay);
    menu.Frame();
    EXPECT_EQ(image.StateTint(), Color::White());
}

TEST(Button, WhatStopsAClick) {
    struct Case {
        const char* name;
        std::function<void(Menu&)> change;
        int clicks;
        bool scriptable; // what a scripted press by name still reaches
    };
    // A touch and a scripted press are stopped by different things. Covering or shrinking the
    // button stops the touch alone, while an inactive or non-interactable one is not found by name
    // either.
    const Case cases[] = {
        {"nothing", [](Menu&) {}, 1, true},
        {"not interactable", [](Menu& m) { m.play->SetInteractable(false); }, 0, false},
        {"object inactive", [](Menu& m) { m.play->GetGameObject().SetActive(false); }, 0, false},
        {"canvas inactive", [](Menu& m) { m.canvas->SetActive(false); }, 0, false},
        {"canvas group not interactable",
         [](Menu& m) { m.canvas->AddComponent<CanvasGroup>().SetInteractable(false); }, 0, false},
        {"covered by a later image",
         [](Menu& m) {
             auto& cover = GameObject::Create("Dim", &m.canvas->GetTransform());
             cover.AddComponent<RectTransform>().Stretch();
             // Alpha 0 makes the cover invisible, but it still takes the touch: blocking does not
             // depend on being seen.
             cover.AddComponent<Image>().SetColor({0, 0, 0, 0});
         },
         0, true},
        {"covered by an image that lets touches through",
         [](Menu& m) {
             auto& cover = GameObject::Create("Dim", &m.canvas->GetTransform());
             cover.AddComponent<RectTransform>().Stretch();
             cover.AddComponent<Image>();
             cover.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
         },
         1, true},
        {"covered by a text",
         [](Menu& m) { GameObject::Create("Label", &m.canvas->GetTransform()).AddComponent<Text>("Play"); },
         1, true},
        {"shrunk away in a popup",
         [](Menu& m) {
             // 200 x 100 shrinks to 10 x 5 around the centre, spanning x 315 to 325, so the tap at
             // x 330 misses it.
             m.play->GetTransform().SetLocalScale({0.05f, 0.05f, 1});
         },
         0, true},
    };
    for (const Case& c : cases) {
        Menu menu;
        SCOPED_TRACE(c.name);
        c.change(menu);
        menu.Tap(kOnPlay);
        EXPECT_EQ(menu.playClicks, c.clicks);
        EXPECT_EQ(UI::FindActiveButton("Play") != nullptr, c.scriptable);
    }
}

TEST(Button, ScriptedPressesFindTheActiveButtonByName) {
    Menu menu;
    Button* found = UI::FindActiveButton("Play");
    ASSERT_EQ(found, menu.play);
    // Press runs the handler at once; no frame passes before the count is checked.
    EXPECT_TRUE(found->Press());
    EXPECT_EQ(menu.playClicks, 1);
    EXPECT_EQ(UI::FindActiveButton("Missing"), nullptr);

    // A popup's button of the same name, opened later, is the one pressed.
    int popupClicks = 0;
    Button& second = menu.MakeButton("Play", {0.5f, 0.5f}, {0, -300}, {100, 100}, popupClicks);
    // The newer button hides the older one from the lookup only while it is active, so switching
    // it off brings back the menu's own.
    EXPECT_EQ(UI::FindActiveButton("Play"), &second);
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(UI::FindActiveButton("Play"), menu.play);
    menu.play->SetInteractable(false);
    EXPECT_EQ(UI::FindActiveButton("Play"), nullptr);
    EXPECT_FALSE(menu.play->Press());
    EXPECT_EQ(menu.playClicks, 1);
}

TEST(Button, PanelSlashNameTakesOnlyTheButtonInsideThatPanel) {
    Menu menu;
    auto& share = GameObject::Create("SharePopup", &menu.canvas->GetTransform());
    share.AddComponent<RectTransform>();
    // The id given here, "share", is what stands before the slash in a lookup, not the object's
    // name "SharePopup".
    share.AddComponent<UIPanel>("share");
    int shareClicks = 0;
    Button& shareClose = menu.MakeButton("Close", {0.5f, 0.5f}, {0, 0}, {100, 100}, shareClicks, &share.GetTransform());
    auto& ad = GameObject::Create("AdPopup", &menu.canvas->GetTransform());
    ad.AddComponent<RectTransform>();
    ad.AddComponent<UIPanel>("ad");
    int adClicks = 0;
    Button& adClose = menu.MakeButton("Close", {0.5f, 0.5f}, {0, 0}, {100, 100}, adClicks, &ad.GetTransform());

    EXPECT_EQ(UI::FindActiveButton("Close"), &adClose); // the newest of the three
    EXPECT_EQ(UI::FindActiveButton("share/Close"), &shareClose);
    EXPECT_EQ(UI::FindActiveButton("ad/Close"), &adClose);
    EXPECT_EQ(UI::FindActiveButton("pause/Close"), nullptr);
    EXPECT_EQ(UI::FindActiveButton("share/Play"), nullptr); // outside that panel
    share.SetActive(false);
    // The lookup does not fall back to a Close outside the panel, though two others are still
    // active.
    EXPECT_EQ(UI::FindActiveButton("share/Close"), nullptr);
}

TEST(Button, PointerOverUiIsKnownDuringUpdateOfTheFirstFrame) {
    struct Case {
        const char* name;
        Vector2 at;
        std::function<void(Menu&)> change;
        bool over;
    };
    const Case cases[] = {
        {"on a button", kOnPlay, [](Menu&) {}, true},
        {"on empty sky", kOffPlay, [](Menu&) {}, false},
        {"on a label", kOffPlay,
         [](Menu& m) {
             auto& label = GameObject::Create("Score", &m.canvas->GetTransform());
             // (-220, -330) from the centre (320, 568) is canvas (100, 238), which is screen (100,
             // 898), so the label lies under kOffPlay at (100, 900).
             label.AddComponent<RectTransform>().SetAnchoredPosition({-220, -330});
             label.AddComponent<Text>("12");
         },
         false},
        {"on a label that takes touches", kOffPlay,
         [](Menu& m) {
             auto& label = GameObject::Create("Score", &m.canvas->GetTransform());
             label.AddComponent<RectTransform>().SetAnchoredPosition({-220, -330});
             // Texts let touches through unless told otherwise, which is the one difference from
             // the case above.
             label.AddComponent<Text>("12").SetRaycastTarget(true);
         },
         true},
        {"on an image that is no raycast target", kOnPlay,
         [](Menu& m) { m.play->GetGameObject().GetComponent<Image>()->SetRaycastTarget(false); }, false},
        {"canvas off", kOnPlay, [](Menu& m) { m.canvas->GetComponent<Canvas>()->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        Menu menu;
        SCOPED_TRACE(c.name);
        c.change(menu);
        // The touch is fed before the first frame, so Update has to see the answer in the very
        // frame the finger lands.
        menu.feed.Down(0, c.at);
        menu.Frame();
        EXPECT_EQ(menu.watcher->overUI, c.over);
        EXPECT_EQ(UI::IsPointerOverUI(0), c.over);
        EXPECT_FALSE(UI::IsPointerOverUI(3)); // no such finger
    }
}
