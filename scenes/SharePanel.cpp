// The share screen: a dimmed backdrop that takes every touch, the window with the screenshot in
// a cream frame and CLOSE at its corner, and the bar of the four share buttons along the bottom
// edge, each with its caption under it.
#include "scenes/SharePanel.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "screens/PopupCurve.h"
#include "screens/ShareUI.h"
#include "screens/Widgets.h"

using engine::Vector2;

namespace {

using namespace anchor;

constexpr float kBarHeight = 190;

engine::Button& Route(engine::Button& button, ShareUI& panel) {
    std::string name = button.GetGameObject().Name();
    button.SetOnClick([&panel, name] { panel.OnTouchButton(name); });
    return button;
}

engine::AnimationCurve BarSlide() {
    // Quick out of the edge, easing into place.
    return engine::AnimationCurve({{0, 0, 0, 2.2f}, {1, 1, 0, 0}});
}

} // namespace

ShareUI& BuildSharePanel(engine::Transform& canvas, const GameSettings& settings) {
    auto& root = Widgets::Fill(canvas, "ShareUI");
    root.GetGameObject().AddComponent<engine::UIPanel>("share");
    auto& panel = root.GetGameObject().AddComponent<ShareUI>(settings);
    auto& dim = Widgets::Fill(root.GetTransform(), "Dim");
    dim.GetGameObject()
        .AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_dim"))
        .SetColor({1, 1, 1, 0.6f});

    auto& window = Widgets::Rect(root.GetTransform(), "ShareWindow", kCentre, {0, 70}, {540, 790});
    window.GetGameObject().AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_panel"));
    Widgets::Label(window.GetTransform(), "Title", "SHARE", 44, Widgets::kWhite, kTop, {0, -24}, {400, 64},
                   4);
    auto& frame = Widgets::Rect(window.GetTransform(), "ShotFrame", kCentre, {0, -28}, {0, 0});
    frame.GetGameObject().AddComponent<engine::Image>().SetColor(Widgets::kCream);
    auto& shot = Widgets::Rect(frame.GetTransform(), "ScreenShot", kCentre, {0, 0}, {640, 1136});
    panel.m_screenShotImage = &shot.GetGameObject().AddComponent<engine::Image>();
    Route(Widgets::IconButton(window.GetTransform(), "CLOSE", "ui_icon_close", kTopRight, {-20, -20}, 88),
          panel);
    auto& popup = window.GetGameObject().AddComponent<PopupCurve>();
    popup.m_isAwakeActive = false;
    panel.m_popupCurve = &popup;

    auto& bar = Widgets::Rect(root.GetTransform(), "ShareBar", kBottom, {0, -kBarHeight}, {640, kBarHeight});
    // Edge to edge on screens wider than the phone's, its buttons staying in the middle.
    bar.SetAnchors({0, 0}, {1, 0});
    bar.SetSizeDelta({0, kBarHeight});
    auto& plate = bar.GetGameObject().AddComponent<engine::Image>();
    plate.SetColor({0.16f, 0.11f, 0.21f, 0.88f});
    struct Entry {
        const char* name;
        const char* icon;
        const char* caption;
    } entries[] = {{"FACEBOOK", "ui_icon_facebook", "Facebook"},
                   {"TWITTER", "ui_icon_twitter", "Twitter"},
                   {"CHATTO", "ui_icon_chatto", "CHATTO"},
                   {"SAVE", "ui_icon_save", "Save"}};
    float x = -234;
    for (const Entry& e : entries) {
        Route(Widgets::IconButton(bar.GetTransform(), e.name, e.icon, kCentre, {x, 20}, 108), panel);
        auto& caption = Widgets::Label(bar.GetTransform(), std::string(e.name) + "Caption", e.caption, 22,
                                       Widgets::kCream, kCentre, {x, -52}, {150, 32}, 2);
        caption.SetShadow({}, {});
        x += 156;
    }
    panel.m_shareBtnsTr = &bar;
    panel.m_curve = BarSlide();
    return panel;
}
