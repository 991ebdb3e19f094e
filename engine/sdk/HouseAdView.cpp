/*
 * Builds an ad's object tree in code and keeps it up until it is closed or destroyed. Open makes a
 * root that survives scene loads, attaches the view and puts its address into the shared Link
 * before any button exists. The buttons then call back into the view, while Update counts a video
 * down. What happened reaches the ad as flags on the Link; Close and OnDestroy null the Link's
 * view pointer, so the ad is not left with a dead one.
 */
#include "engine/sdk/HouseAdView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"

#include <cmath>

namespace engine {
namespace {

constexpr Color kBackdrop{0.09f, 0.06f, 0.12f, 1};
constexpr Color kGold{1, 0xdb / 255.0f, 0x51 / 255.0f, 1};
constexpr Color kPlum{0x3b / 255.0f, 0x2a / 255.0f, 0x4a / 255.0f, 1};
constexpr float kBannerHeight = 110;

// Anchors and pivot share one point, so `size` is the full size and `position` the offset from the
// parent's matching point: {1, 1} with {-22, -22} sets the top right corner 22 units in on both
// axes.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

Text& Label(Transform& parent, const char* name, std::string text, float size, Color color, Vector2 anchor,
            Vector2 position, Vector2 box) {
    auto& object = GameObject::Create(name, &parent);
    Place(object, anchor, position, box);
    auto& label = object.AddComponent<Text>(std::move(text));
    label.SetFontSize(size);
    label.SetBold(true);
    label.SetWrap(false);
    label.SetColor(color);
    label.SetOutline(kPlum, 3);
    return label;
}

// The picture, inside `parent` with `inset` canvas units kept free on each side.
Image& Picture(Transform& parent, SpritePtr sprite, Vector2 inset) {
    auto& object = GameObject::Create("Picture", &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.Stretch();
    // On a stretched rect the size delta adds to the parent's size: an inset of {24, 130} makes
    // the picture 48 units narrower and 260 lower than `parent`.
    rect.SetSizeDelta({-2 * inset.x, -2 * inset.y});
    auto& image = object.AddComponent<Image>(std::move(sprite));
    image.SetPreserveAspect(true);
    return image;
}

Button& CloseButton(Transform& parent, const std::string& plate, const std::string& icon) {
    auto& object = GameObject::Create("CLOSE", &parent);
    Place(object, {1, 1}, {-22, -22}, {92, 92});
    auto& back =
        plate.empty() ? object.AddComponent<Image>() : object.AddComponent<Image>(SpriteLibrary::Get(plate));
    if (plate.empty()) back.SetColor({1, 1, 1, 0.9f});
    if (!icon.empty()) {
        auto& glyph = GameObject::Create("Icon", &object.GetTransform());
        Place(glyph, {0.5f, 0.5f}, {0, 4}, {50, 50});
        // The icon lets touches through to the plate, which carries the Button.
        glyph.AddComponent<Image>(SpriteLibrary::Get(icon)).SetRaycastTarget(false);
    } else {
        Label(object.GetTransform(), "Icon", "X", 44, Color::White(), {0.5f, 0.5f}, {0, 0}, {92, 92});
    }
    return object.AddComponent<Button>();
}

} // namespace

void HouseAdView::Open(Mode mode, SpritePtr picture, std::string landingUrl, std::shared_ptr<Link> link,
                       const std::string& closePlateSprite, const std::string& closeIconSprite,
                       float videoSeconds) {
    auto& root = GameObject::Create(mode == Mode::Banner ? "HouseAdBanner" : "HouseAd");
    GameObject::DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().SetSortOrder(kSortOrder);
    root.AddComponent<RectTransform>().Stretch();
    auto& view = root.AddComponent<HouseAdView>();
    view.m_mode = mode;
    view.m_link = std::move(link);
    view.m_link->view = &view;
    view.m_landingUrl = std::move(landingUrl);
    view.m_left = videoSeconds;

    Transform* area = &root.GetTransform();
    if (mode == Mode::Banner) {
        auto& strip = GameObject::Create("Strip", area);
        Place(strip, {0.5f, 1}, {0, 0}, {Canvas::Size().x, kBannerHeight});
        strip.AddComponent<Image>().SetColor(kBackdrop);
        area = &strip.GetTransform();
    } else {
        root.AddComponent<UIPanel>("ad");
        auto& backdrop = GameObject::Create("Backdrop", area);
        backdrop.AddComponent<RectTransform>().Stretch();
        backdrop.AddComponent<Image>().SetColor(kBackdrop); // takes every touch
    }
    // The full-screen inset of 130 clears the close button, which ends 22 + 92 = 114 units below
    // the top edge.
    Image& shown =
        Picture(*area, std::move(picture), mode == Mode::Banner ? Vector2{8, 6} : Vector2{24, 130});
    // `view` is itself a reference, so the handler refers to the component, not to a local of Open
    // that is gone when the tap comes.
    shown.GetGameObject().AddComponent<Button>().SetOnClick([&view] { view.OnPictureTapped(); });
    if (mode != Mode::Banner) {
        Label(*area, "Mark", "AD", 26, kGold, {0, 1}, {24, -40}, {70, 40});
        if (mode == Mode::Interstitial)
            Label(*area, "Hint", "Tap the picture to see the game", 24, kGold, {0.5f, 0}, {0, 56}, {600, 40});
        Button& close = CloseButton(*area, closePlateSprite, closeIconSprite);
        close.SetOnClick([&view] { view.Close(true); });
    }
    if (mode == Mode::Video)
        view.m_countdown = &Label(*area, "Countdown", "", 34, Color::White(), {0.5f, 0}, {0, 50}, {600, 60});
    if (mode != Mode::Banner) {
        Trace::Emit("panel", {{"name", "ad"}, {"shown", true}});
        // Remembered so that OnDestroy sends the matching "shown: false" once, and a banner sends
        // neither.
        view.m_traced = true;
    }
}

void HouseAdView::Update() {
    if (m_mode != Mode::Video || !m_countdown) return;
    // The reward is flagged in the one frame where the countdown crosses zero; later frames skip
    // this block. A video closed earlier leaves `rewarded` false.
    if (m_left > 0) {
        m_left -= Time::UnscaledDeltaTime();
        if (m_left <= 0 && m_link) m_link->rewarded = true;
    }
    // Rounding up shows 4.2 seconds left as 5 and keeps "1" up through the last second, so "Reward
    // in 0" never appears.
    m_countdown->SetText(m_left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(m_left)))
                                    : std::string("Reward earned!"));
}

void HouseAdView::OnPictureTapped() {
    if (!UrlOpener::Open(m_landingUrl)) return;
    if (m_link) m_link->leftApplication = true;
}

void HouseAdView::Close(bool byPlayer) {
    // The outcome is written before the Link is let go, and the Link is let go before the object
    // is destroyed, so OnDestroy finds none and leaves it alone. A second Close skips this block
    // too.
    if (m_link) {
        m_link->closed = byPlayer;
        m_link->view = nullptr;
        m_link.reset();
    }
    if (!GetGameObject().IsDestroyed()) GameObject::Destroy(GetGameObject());
}

void HouseAdView::OnDestroy() {
    // Still set only when the object goes without Close; `closed` then stays false.
    if (m_link) m_link->view = nullptr;
    if (m_traced) Trace::Emit("panel", {{"name", "ad"}, {"shown", false}});
    m_traced = false;
}

} // namespace engine
