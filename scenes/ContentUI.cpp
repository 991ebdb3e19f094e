// Layout of the catalogue and the banner popup, in canvas units (640 x 1136 reference, y up),
// both centred on the screen. The catalogue's window holds a heading on its ribbon, CLOSE at its
// top-right corner and four rows of 207 units; the banner's window holds the picture at its own
// size with CLOSE on its top-right corner and LANDING under it.
#include "scenes/ContentUI.h"

#include "core/GameNames.h"
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "screens/GameBannerPopup.h"
#include "screens/OurGameItem.h"
#include "screens/OurGameItemBtn.h"
#include "screens/OurGamesUI.h"
#include "screens/PopupCurve.h"
#include "screens/ScrollView.h"
#include "screens/Widgets.h"

using engine::Transform;
using engine::Vector2;

namespace {

using namespace anchor;

constexpr engine::Color kPlumSoft{0x6b / 255.0f, 0x54 / 255.0f, 0x78 / 255.0f, 1};

// A screen-filling translucent plum that takes every touch, so nothing behind the window is
// pressed.
engine::GameObject& Backdrop(Transform& parent, float alpha) {
    auto& rect = Widgets::Fill(parent, "Dim");
    auto& image = rect.GetGameObject().AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_dim"));
    image.SetColor({1, 1, 1, alpha});
    image.SetRaycastTarget(true);
    return rect.GetGameObject();
}

PopupCurve& Popup(engine::RectTransform& window) {
    auto& popup = window.GetGameObject().AddComponent<PopupCurve>();
    popup.m_isAwakeActive = false;
    popup.m_isParentFalse = true;
    return popup;
}

engine::Text& Plain(Transform& parent, std::string name, float size, engine::Color color, Vector2 position,
                    Vector2 box, engine::VerticalAlign vertical) {
    auto& text = Widgets::Label(parent, std::move(name), "", size, color, kCentre, position, box, 0);
    text.SetShadow({}, {});
    text.SetAlignment(engine::HorizontalAlign::Left, vertical);
    // The content server's texts may be in any language.
    text.SetLanguageHint(engine::Text::DefaultLanguageHint());
    return text;
}

// One catalogue row: the card is the button, named after the game by SetItem.
OurGameItem& MakeRow(Transform& content, OurGamesUI& list) {
    auto& row = Widgets::Rect(content, "Row", kCentre, {0, 0}, {536, 190});
    engine::GameObject& object = row.GetGameObject();
    object.AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_list_row"));
    auto& button = object.AddComponent<engine::Button>();
    auto& btn = object.AddComponent<OurGameItemBtn>();
    auto& item = object.AddComponent<OurGameItem>();
    button.SetOnClick([&btn, &list] {
        if (!list.Scrolled()) btn.OnTouchButton();
    });
    item.m_btn = &btn;
    item.m_gameImage = &Widgets::Picture(row.GetTransform(), "Picture", "ui_icon_ourgames", kCentre, {-168, 0},
                                         Vector2{160, 160});
    item.m_gameImage->GetRectTransform().SetPivot(kCentre);
    item.m_gameImage->SetPreserveAspect(true);
    // Name and description run from the picture to a little short of the row's play arrow
    // (a circle of radius 30 at x = 210 in the row's art).
    item.m_nameText = &Plain(row.GetTransform(), "Name", 30, Widgets::kPlum, {47, 48}, {234, 46},
                             engine::VerticalAlign::Middle);
    item.m_descText = &Plain(row.GetTransform(), "Description", 21, kPlumSoft, {47, -22}, {234, 92},
                             engine::VerticalAlign::Top);
    item.m_descText->SetWrap(true);
    return item;
}

} // namespace

OurGamesUI& BuildOurGamesUI(Transform& canvas, const RunServices& run) {
    auto& root = Widgets::Fill(canvas, "OurGamesUI");
    auto& ui = root.GetGameObject().AddComponent<OurGamesUI>(run.config, run.http);
    root.GetGameObject().AddComponent<engine::UIPanel>("ourgames");
    Backdrop(root.GetTransform(), 0.6f);

    auto& window = Widgets::Rect(root.GetTransform(), "OurGamesWindow", kCentre, {0, 0}, {580, 1010});
    window.GetGameObject()
        .AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_list_window"))
        .SetRaycastTarget(true);
    // The heading is the localised invitation; two lines fit on the ribbon, of even length so
    // that no word or character is left alone on the second.
    ui.m_descText = &Widgets::Label(window.GetTransform(), "Title", "", 26, Widgets::kWhite, kTop, {-8, -52},
                                    {410, 84}, 3);
    ui.m_descText->SetWrap(true);
    ui.m_descText->SetBalanced(true);
    ui.m_descText->SetLanguageHint(engine::Text::DefaultLanguageHint());
    auto& close = Widgets::IconButton(window.GetTransform(), ButtonName::CLOSE, "ui_icon_close", kTopRight,
                                      {-34, -34}, 88);
    close.SetOnClick([&ui] { ui.OnTouchButton(ButtonName::CLOSE); });

    // The first row's centre; later rows go down from it.
    auto& content = Widgets::Rect(window.GetTransform(), "Rows", kCentre, {0, 272}, {536, 190});
    auto& list = content.GetGameObject().AddComponent<ScrollView>();
    list.m_contentTr = &content;

    // Under the last row: a hint that more rows lie below.
    auto& more = Widgets::Label(window.GetTransform(), "More", "\u25BC", 22, kPlumSoft, kCentre, {0, -470},
                                {60, 30}, 0);
    more.SetShadow({}, {});
    ui.m_moreMark = &more.GetGameObject();

    ui.m_gameScrollView = &list;
    // A row is built whole before it wakes, as a scene is.
    ui.m_itemPf = [&ui](Transform& parent) -> OurGameItem& {
        OurGameItem* row = nullptr;
        engine::App::Current().Build([&] { row = &MakeRow(parent, ui); });
        return *row;
    };
    ui.m_ourGamesObj = &window.GetGameObject();
    ui.m_popupCurve = &Popup(window);
    return ui;
}

GameBannerPopup& BuildGameBannerPopup(Transform& canvas, const RunServices& run) {
    auto& root = Widgets::Fill(canvas, "GameBannerPopup");
    auto& popup = root.GetGameObject().AddComponent<GameBannerPopup>(run.config, run.http);
    root.GetGameObject().AddComponent<engine::UIPanel>("banner");
    popup.m_backdrop = &Backdrop(root.GetTransform(), 0.75f);
    popup.m_backdrop->SetActive(false);

    auto& window = Widgets::Rect(root.GetTransform(), "BannerWindow", kCentre, {0, 0}, {560, 900});
    auto& picture = Widgets::Rect(window.GetTransform(), "Banner", kCentre, {0, 50}, {520, 700});
    popup.m_gameBannerImage = &picture.GetGameObject().AddComponent<engine::Image>();
    popup.m_gameBannerImage->SetColor({1, 1, 1, 1});
    picture.SetPivot(kCentre);

    auto& close = Widgets::IconButton(window.GetTransform(), ButtonName::CLOSE, "ui_icon_close", kCentre,
                                      {250, 390}, 88);
    close.SetOnClick([&popup] { popup.OnTouchButton(ButtonName::CLOSE); });
    auto& landing = Widgets::CaptionButton(window.GetTransform(), ButtonName::LANDING, "ui_btn_big_green",
                                           "PLAY NOW", kCentre, {0, -298}, 42, Vector2{300, 99});
    landing.SetOnClick([&popup] { popup.OnTouchButton(ButtonName::LANDING); });

    popup.m_popupCurve = &Popup(window);
    return popup;
}
