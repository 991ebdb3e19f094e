#pragma once
// The share screen: the round's screenshot in its window (which springs up with its PopupCurve),
// a bar of share buttons sliding up from the bottom, and the buttons FACEBOOK, TWITTER, CHATTO
// (posts through ShareManager), SAVE (a copy into the gallery album "ZibboStack") and CLOSE
// (hides window and panel at once). Opened by the result screen's SHARE with the round's score.
// Starts hidden. The backdrop under it takes every touch, so nothing behind is pressed.
//
// Without a screenshot of the round (no file, or one that is not a PNG) SHARE opens nothing: the
// player stays on the result screen. The back key closes the shown screen as CLOSE does.
//
// Trace: "panel" {"share", shown}, "button" {panel: "share", name}, "gallery_save" {path} after a
// picture is saved.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/render/SurfacePtr.h"
#include "screens/PanelTrace.h"

#include <ctime>
#include <string>

namespace engine {
class Image;
class RectTransform;
} // namespace engine
class PopupCurve;
struct GameSettings;

class ShareUI : public engine::Component {
public:
    // The share address and the gallery folder come from `settings`.
    explicit ShareUI(const GameSettings& settings);

    static constexpr float MOVE_TIME = 0.3f;
    static constexpr const char* ALBUM = "ZibboStack";
    static constexpr const char* SAVED_MESSAGE = "SAVED!";
    // Setting "share_url": the address every post carries (scheme and host only).
    const std::string SHARE_URL;

    // `isResult`: opened from the result screen (only then are analytics sent and the message
    // made); `scoreText`: the score as the result screen shows it.
    void ShowShareUI(bool isResult, const std::string& scoreText);
    // Every press clicks first; then the names of the header comment.
    void OnTouchButton(const std::string& name);
    // Saves the loaded screenshot into the gallery; nothing without one.
    void SaveImage();

    // "ZibboStack_yyyy-MM-dd-HHmmss.png" for a local time.
    static std::string GalleryFileName(const std::tm& local);

    const std::string& Message() const { return m_message; }
    bool HasScreenShot() const { return m_saveTexture != nullptr; }

    // Set in the scene.
    engine::AnimationCurve m_curve;                 // the bar's slide over its progress 0..1
    engine::RectTransform* m_shareBtnsTr = nullptr; // the bar
    engine::Image* m_screenShotImage = nullptr;     // its parent is scaled to 0.5
    PopupCurve* m_popupCurve = nullptr;             // the window

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Task CGetScreenShot();
    // The round's screenshot from its file, or null (logged).
    static engine::SurfacePtr LoadScreenShot();
    void Close();

    const std::string m_galleryDir; // the setting "gallery_dir"; empty = the platform's pictures folder
    engine::Vector2 m_InitBtnPos{};
    bool m_isMove = false;
    float m_timer = 0;
    bool m_isResult = false;
    std::string m_message;
    engine::SurfacePtr m_saveTexture; // the screenshot's pixels; null until one is loaded
    engine::SurfacePtr m_loadedShot;  // read by ShowShareUI, shown by CGetScreenShot
    PanelTrace m_trace{"share"};
    bool m_started = false;
};
