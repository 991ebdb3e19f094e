// The play scene's panels, over the play field on one canvas (640 x 1136 reference units, y up):
// the play panel, the home screen, the result screen, the pause screen, the leaderboard popup
// and the loading indicator, in drawing order. Things hang from the edge they belong to (the
// title and the score from the top, the home buttons from the bottom, popups from the centre),
// so wider (852 x 1136) and taller (640 x 1315) screens keep the same look.
#include "core/GameNames.h"
#include "core/RunServices.h"
#include "core/SoundBtn.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/PlaySceneRefs.h"
#include "scenes/ContentUI.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/SharePanel.h"
#include "screens/Blink.h"
#include "screens/GameBannerPopup.h"
#include "screens/GameOverUI.h"
#include "screens/HomePanel.h"
#include "screens/HomeUI.h"
#include "screens/LeaderboardPanel.h"
#include "screens/LoadingUI.h"
#include "screens/OurGamesUI.h"
#include "screens/PauseUI.h"
#include "screens/PlayPanel.h"
#include "screens/PopupCurve.h"
#include "screens/Pulse.h"
#include "screens/ScoreUI.h"
#include "screens/ScrollView.h"
#include "screens/ShareUI.h"
#include "screens/Widgets.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

using namespace anchor;


// Routes a button's clicks to its panel with the button's own name.
template <class Panel> engine::Button& Route(engine::Button& button, Panel* panel) {
    // The handler keeps its own copy of the name, taken here, so renaming the button's object
    // later would not change what the panel receives. The panel is held as a bare pointer and has
    // to outlive the button's clicks.
    std::string name = button.GetGameObject().Name();
    button.SetOnClick([panel, name] { panel->OnTouchButton(name); });
    return button;
}

// A screen-filling translucent plum that keeps touches off what lies below.
engine::Image& Dim(Transform& parent, float alpha) {
    auto& rect = Widgets::Fill(parent, "Dim");
    auto& image = rect.GetGameObject().AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_dim"));
    // The tint is white, so alpha is all that differs between the callers: 0.3 for loading, 0.5
    // for the result screen, 0.55 for pause and the leaderboard.
    image.SetColor({1, 1, 1, alpha});
    return image;
}

// A popup window centred in `parent` that springs up when activated and, closing, switches
// `parent` off with it.
PopupCurve& Popup(engine::RectTransform& window) {
    auto& popup = window.GetGameObject().AddComponent<PopupCurve>();
    popup.m_isAwakeActive = false;
    popup.m_isParentFalse = true;
    return popup;
}

engine::Image& CentredPicture(Transform& parent, std::string name, std::string_view sprite, Vector2 anchor,
                              Vector2 position, std::optional<Vector2> size = std::nullopt) {
    auto& image = Widgets::Picture(parent, std::move(name), sprite, anchor, position, size);
    // With the pivot in the centre, `position` places the picture's middle and not its edge. The
    // home title, 310 high at y -215 from the top, therefore spans 60 to 370 units below the
    // screen's top.
    image.GetRectTransform().SetPivot(kCentre);
    return image;
}

// The group fills its parent, so what it holds can still hang from the screen's top or bottom,
// while one HomeUI stands for the whole group.
HomeUI& Sliding(Transform& parent, std::string name) {
    return Widgets::Fill(parent, std::move(name)).GetGameObject().AddComponent<HomeUI>();
}

HomePanel* BuildHomePanel(Transform& canvas) {
    auto& root = Widgets::Fill(canvas, "HomePanel");
    auto& panel = root.GetGameObject().AddComponent<HomePanel>();

    HomeUI& title = Sliding(root.GetTransform(), "HomeTitle");
    CentredPicture(title.GetTransform(), "Title", "logo_title", kTop, {0, -215}, Vector2{522, 310});

    // START in the lower middle, breathing, with the hand tapping at it.
    auto& start = Route(Widgets::CaptionButton(root.GetTransform(), ButtonName::START, "ui_btn_big", "START",
                                               kCentre, {0, -290}, 54),
                        &panel);
    start.GetGameObject().AddComponent<Pulse>();
    auto& hint = Widgets::Rect(Widgets::Face(start).GetTransform(), "TapHint", kCentre, {0, 0}, {0, 0});
    auto& hand = Widgets::Picture(hint.GetTransform(), "Hand", "ui_hand", kCentre, {0, 0});
    // The hand's pivot comes from its sprite, so the position set next places that point of the
    // picture, not its centre. It is set after the pivot because the {0, 0} given to Picture was
    // meant for the old one.
    hand.GetRectTransform().SetPivot(hand.GetSprite()->pivot);
    hand.GetRectTransform().SetAnchoredPosition({96, -34});
    // Blink sits on the empty hint and is given the hand as a separate object, so hiding the hand
    // leaves the object that carries Blink active.
    hint.GetGameObject().AddComponent<Blink>().m_blinkObject = &hand.GetGameObject();
    // START hangs straight from the panel's root, outside the two HomeUI groups, so the panel
    // needs its own handle to it.
    panel.m_startBtnObj = &start.GetGameObject();

    HomeUI& bottom = Sliding(root.GetTransform(), "HomeButtons");
    Route(Widgets::IconButton(bottom.GetTransform(), ButtonName::OURGAMES, "ui_icon_ourgames", kBottom,
                              {-90, 120}, 116),
          &panel);
    auto& soundButton = Widgets::IconButton(bottom.GetTransform(), ButtonName::SOUND, "ui_icon_sound_on",
                                            kBottom, {90, 120}, 116);
    auto& sound = soundButton.GetGameObject().AddComponent<SoundBtn>();
    // Off comes first and on second. Nothing else in the array tells them apart, so the order has
    // to stay.
    sound.m_soundSprite = {engine::SpriteLibrary::Get("ui_icon_sound_off"),
                           engine::SpriteLibrary::Get("ui_icon_sound_on")};
    sound.m_soundImage = Widgets::Icon(soundButton);
    // The switch flips before the panel's click, so switching off is silent.
    soundButton.SetOnClick([&sound, home = &panel] {
        sound.OnTouchButton();
        // This button has its own handler in place of Route, so the name is passed to the panel by
        // hand.
        home->OnTouchButton(ButtonName::SOUND);
    });

    panel.m_homeUIArray = {&title, &bottom};
    return &panel;
}

PlayPanel* BuildPlayPanel(Transform& canvas) {
    auto& root = Widgets::Fill(canvas, "PlayPanel");
    auto& panel = root.GetGameObject().AddComponent<PlayPanel>();

    // Both plates hang from the top of this board, 0 and 102 units down, and carry their texts, so
    // changing the board's -24 moves the whole score group together.
    auto& board = Widgets::Rect(root.GetTransform(), "ScoreUI", kTop, {0, -24}, {260, 170});
    auto& score = board.GetGameObject().AddComponent<ScoreUI>();
    auto& plate = Widgets::Picture(board.GetTransform(), "ScorePlate", "ui_score_plate", kTop, {0, 0});
    score.m_scoreText = &Widgets::Label(plate.GetTransform(), "ScoreText", "0", 66, Widgets::kPlum, kCentre,
                                        {0, 2}, {250, 90}, 0);
    score.m_scoreText->SetOutline(Widgets::kWhite, 3);
    score.m_scoreText->SetShadow({}, {});
    auto& bestPlate = Widgets::Picture(board.GetTransform(), "BestPlate", "ui_best_plate", kTop, {0, -102});
    score.m_bestText = &Widgets::Label(bestPlate.GetTransform(), "BestText", "BEST 0", 26, Widgets::kCream,
                                       kCentre, {0, 0}, {200, 56}, 2.5f);
    panel.m_scoreUI = &score;

    Route(Widgets::IconButton(root.GetTransform(), ButtonName::PAUSE, "ui_icon_pause", kTopRight, {-66, -70},
                              96),
          &panel);
    return &panel;
}

PauseUI* BuildPausePanel(Transform& canvas) {
    auto& root = Widgets::Fill(canvas, "PauseUI");
    auto& panel = root.GetGameObject().AddComponent<PauseUI>();
    // Built before the window, so it is drawn beneath it and does not take the touches meant for
    // the window's buttons.
    Dim(root.GetTransform(), 0.55f);

    // The buttons sit between the ribbon's hem (y 114) and the stitched seam (y -173).
    auto& window = Widgets::Rect(root.GetTransform(), "PauseWindow", kCentre, {0, 0}, {520, 420});
    // The window takes touches itself, so a tap between its buttons ends here instead of on the
    // dim layer behind.
    window.GetGameObject()
        .AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_panel_small"))
        .SetRaycastTarget(true);
    CentredPicture(window.GetTransform(), "Title", "ui_title_paused", kTop, {0, -42});
    // CONTINUE, 99 high at y 42, spans -7.5 to 91.5, and RESTART at y -80 spans -129.5 to -30.5.
    // Both stay within the limits above, with 23 units between them.
    Route(Widgets::CaptionButton(window.GetTransform(), ButtonName::CONTINUE, "ui_btn_big_green", "CONTINUE",
                                 kCentre, {0, 42}, 40, Vector2{270, 99}),
          &panel);
    Route(Widgets::CaptionButton(window.GetTransform(), ButtonName::RESTART, "ui_btn_big", "RESTART", kCentre,
                                 {0, -80}, 40, Vector2{270, 99}),
          &panel);

    panel.m_pauseObj = &window.GetGameObject();
    // The curve sits on the window but on closing switches off the PauseUI root, which takes the
    // dim layer away too. Hiding the window alone would leave the screen darkened and its touches
    // blocked.
    panel.m_popupCurve = &Popup(window);
    return &panel;
}

GameOverUI* BuildResultPanel(Transform& canvas) {
    auto& root = Widgets::Fill(canvas, "GameOverUI");
    auto& panel = root.GetGameObject().AddComponent<GameOverUI>();
    Dim(root.GetTransform(), 0.5f);

    // The window holds the panel a little above the centre and RESTART under it.
    auto& window = Widgets::Rect(root.GetTransform(), "ResultWindow", kCentre, {0, 0}, {520, 700});
    auto& body =
        Widgets::Picture(window.GetTransform(), "Panel", "ui_panel", kCentre, {0, 70}, std::nullopt, true);
    // Positions given to children of `b` count from the panel's centre, 70 above the window's. The
    // icons' y -172 is thus -102 in the window, while RESTART, a child of the window, really is at
    // -290.
    Transform& b = body.GetTransform();
    // Both titles occupy the same spot, so they overlap if shown together. The order is game over
    // first, new best second.
    panel.m_titleObj = {
        &CentredPicture(b, "TitleGameOver", "ui_title_gameover", kTop, {0, -38}).GetGameObject(),
        &CentredPicture(b, "TitleNewBest", "ui_title_newbest", kTop, {0, -38}).GetGameObject()};
    panel.m_scoreText =
        &Widgets::Label(b, "ScoreText", "0", 124, Widgets::kWhite, kCentre, {0, 108}, {500, 150}, 6);
    panel.m_scoreText->SetShadow({0.23f, 0.16f, 0.29f, 0.5f}, {0, -7});
    auto& bestPlate = Widgets::Picture(b, "BestPlate", "ui_best_plate", kCentre, {0, -2}, Vector2{240, 67});
    panel.m_BestText = &Widgets::Label(bestPlate.GetTransform(), "BestText", "BEST 0", 30, Widgets::kCream,
                                       kCentre, {0, 0}, {240, 67}, 2.5f);
    auto& rankPlate = Widgets::Picture(b, "RankPlate", "ui_rank_plate", kCentre, {0, -80});
    // Starts with the no-rank text, so the plate is not blank before a rank is written to it.
    panel.m_rankText = &Widgets::Label(rankPlate.GetTransform(), "RankText", GameOverUI::kNoRankText, 32,
                                       Widgets::kGold, kCentre, {0, 0}, {300, 70}, 0);
    panel.m_rankText->SetShadow({0.1f, 0.05f, 0.15f, 0.6f}, {0, -2});
    // The icon row stays above the panel's stitched seam (y -243).
    Route(Widgets::IconButton(b, ButtonName::SHARE, "ui_icon_share", kCentre, {-140, -172}, 104), &panel);
    // The icons are 104 wide and 140 apart, which leaves 36 between neighbours. Their lower edge
    // is at y -224, 19 above the seam.
    Route(Widgets::IconButton(b, ButtonName::RANK, "ui_icon_rank", kCentre, {0, -172}, 104), &panel);
    Route(Widgets::IconButton(b, ButtonName::OURGAMES, "ui_icon_ourgames", kCentre, {140, -172}, 104),
          &panel);
    Route(Widgets::CaptionButton(window.GetTransform(), ButtonName::RESTART, "ui_btn_big_green", "RESTART",
                                 kCentre, {0, -290}, 48),
          &panel);

    panel.m_gameOverObj = &window.GetGameObject();
    // Popup() is not used here because it would make the curve switch off the whole GameOverUI
    // root on closing. The panel gets no pointer to this curve either, unlike PauseUI and
    // LeaderboardPanel.
    auto& popup = window.GetGameObject().AddComponent<PopupCurve>();
    popup.m_isAwakeActive = false; // the result screen stays until the scene is left
    return &panel;
}

// Returns nothing: BuildPlayUI hands no pointer to this panel to the refs or to another panel,
// unlike the catalogue and the share screen.
void BuildLeaderboardPanel(Transform& canvas) {
    auto& root = Widgets::Fill(canvas, "LeaderboardPanel");
    auto& panel = root.GetGameObject().AddComponent<LeaderboardPanel>();
    Dim(root.GetTransform(), 0.55f);

    auto& window = Widgets::Rect(root.GetTransform(), "LeaderboardWindow", kCentre, {0, 0}, {520, 560});
    window.GetGameObject()
        .AddComponent<engine::Image>(engine::SpriteLibrary::Get("ui_panel"))
        .SetRaycastTarget(true);
    Widgets::Label(window.GetTransform(), "Title", "BEST SCORES", 42, Widgets::kWhite, kTop, {0, -22},
                   {440, 64}, 4);
    // The rows' container has the window's size and centre, so a height such as kListTop means the
    // same in both. The headers can therefore hang from the window, outside the scrolled content,
    // and still match the list.
    auto& content = Widgets::Rect(window.GetTransform(), "Rows", kCentre, {0, 0}, {520, 560});
    auto& list = content.GetGameObject().AddComponent<ScrollView>();
    auto header = [&](const char* name, const char* text, float x, float width) {
        auto& label = Widgets::Label(window.GetTransform(), name, text, 17, {0.55f, 0.42f, 0.6f, 1}, kCentre,
                                     {x, LeaderboardPanel::kListTop + 36}, {width, 30}, 0);
        label.SetShadow({}, {});
        label.SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
    };
    // x is the middle of a header's box and the text is set against the box's right edge, so the
    // columns end at x -152, 0 and 205. Changing a width moves that edge by half the change.
    header("RankHeader", "#", -180, 56);
    header("ScoreHeader", "SCORE", -70, 140);
    header("DateHeader", "DATE", 105, 200);
    // The content is the very object the ScrollView sits on. The headers, the empty text and the
    // close button are its siblings, so moving the content leaves them in place.
    list.m_contentTr = &content;
    panel.m_emptyText = &Widgets::Label(window.GetTransform(), "Empty", "No scores yet", 30, Widgets::kPlum,
                                        kCentre, {0, 10}, {440, 60}, 0);
    panel.m_emptyText->SetShadow({}, {});
    Route(Widgets::IconButton(window.GetTransform(), ButtonName::CLOSE, "ui_icon_close", kTopRight,
                              {-26, -26}, 88),
          &panel);

    panel.m_windowObj = &window.GetGameObject();
    panel.m_scrollView = &list;
    panel.m_popupCurve = &Popup(window);
}

void BuildLoadingUI(GameObject& loading) {
    // The object arrives bare from BuildPlayUI, so it needs its own stretched rectangle before the
    // dim layer can fill it and the spinner can be centred in it.
    auto& rect = loading.AddComponent<engine::RectTransform>();
    rect.Stretch();
    auto& indicator = loading.AddComponent<LoadingUI>();
    Dim(loading.GetTransform(), 0.3f);
    auto& spinner = Widgets::Picture(loading.GetTransform(), "Spinner", "ui_loading", kCentre, {0, 0});
    indicator.m_spinner = &spinner.GetTransform();
}

} // namespace

void BuildPlayUI(engine::Scene& scene, PlaySceneRefs& refs, const RunServices& run) {
    auto& canvasObj = GameObject::Create(scene, "PlayCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    canvasObj.AddComponent<engine::RectTransform>().Stretch();
    Transform& canvas = canvasObj.GetTransform();

    // Each builder adds its root under the canvas, and later roots draw over earlier ones. The
    // order of these calls therefore decides what covers what: the result screen, for one, has to
    // come after the play panel.
    refs.m_playPanel = BuildPlayPanel(canvas);
    refs.m_homePanel = BuildHomePanel(canvas);
    refs.m_gameOverUI = BuildResultPanel(canvas);
    refs.m_pauseUI = BuildPausePanel(canvas);
    BuildLeaderboardPanel(canvas);
    // Our other games and the share screen open over whichever panel asked for them.
    auto& ourGames = BuildOurGamesUI(canvas, run);
    auto& share = BuildSharePanel(canvas, run.settings);
    // One catalogue serves both the home and the result panel. It is built after them so that it
    // draws on top, which is why the pointers are filled in here and not inside their builders.
    refs.m_homePanel->m_ourGameUI = &ourGames;
    refs.m_gameOverUI->m_ourGameUI = &ourGames;
    refs.m_gameOverUI->m_shareUI = &share;
    refs.m_loadingUIObj = &GameObject::Create("LoadingUI", &canvas);
    // Switched off before its components are added, so the indicator is not active at any point
    // while it is being built. The refs keep the object itself, which is what has to be switched
    // on to show it.
    refs.m_loadingUIObj->SetActive(false);
    BuildLoadingUI(*refs.m_loadingUIObj);
    // Built last, so the banner draws over everything else on this canvas, the loading indicator
    // included.
    refs.m_gameBannerPopup = &BuildGameBannerPopup(canvas, run);
}
