#pragma once
// What a house ad looks like on screen, over everything but alerts (its own canvas). Full-screen
// ads (interstitial, video) lie on an opaque backdrop that takes every touch, carry a small "AD"
// mark and a close button named "CLOSE" in a UIPanel "ad" ("ad/CLOSE"); a video also shows its
// countdown and, when it runs out, "Reward earned!". The banner is a strip along the top edge.
// Tapping the picture opens its landing page. The view reports to its ad through a Link, which
// outlives it. Trace: "panel" {"ad", shown} for the full-screen ones.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>

namespace engine {

class Text;
class GameObject;

class HouseAdView : public Component {
public:
    enum class Mode { Banner, Interstitial, Video };
    static constexpr int kSortOrder = 800;

    // Shared between a shown ad and its view; flags are set by the view and read by the ad.
    struct Link {
        HouseAdView* view = nullptr; // null once the view is gone
        bool closed = false;
        bool rewarded = false;
        bool leftApplication = false;
    };

    // Builds and shows the view in the persistent scene. `videoSeconds`: the countdown of a video.
    static void Open(Mode mode, SpritePtr picture, std::string landingUrl, std::shared_ptr<Link> link,
                     const std::string& closePlateSprite, const std::string& closeIconSprite,
                     float videoSeconds = 5.0f);

    // Takes the view away; `byPlayer` reports it to the ad as closed.
    void Close(bool byPlayer);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnPictureTapped();

    Mode m_mode = Mode::Interstitial;
    std::shared_ptr<Link> m_link;
    std::string m_landingUrl;
    float m_left = 0; // seconds of the countdown still to run (unscaled)
    Text* m_countdown = nullptr;
    bool m_traced = false;
};

} // namespace engine
