/*
 * Runs the share panel from the moment it opens until its buttons or the back key close it.
 * ShowShareUI decodes the screenshot before anything becomes visible, then activates the object
 * and starts CGetScreenShot, which fits the picture into its window. The decoded surface passes
 * from m_loadedShot to m_saveTexture, and SaveImage writes that same surface to the gallery.
 * Meanwhile Update slides the button bar up from below, starting at the position OnEnable gave it.
 * Button presses arrive by name in OnTouchButton.
 */
#include "screens/ShareUI.h"

#include "core/AlertManager.h"
#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpRequest.h"
#include "engine/platform/Gallery.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/storage/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/PopupCurve.h"
#include "services/AnalyticsManager.h"
#include "services/ShareManager.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kScreen = "result_p_share";
constexpr const char* kClick = "button_click";
// The screenshot is shown at half its size in canvas units inside a box of at most this size
// (before the halving), whatever the screen it was taken on.
constexpr engine::Vector2 kShotBox{960, 1100};
constexpr float kMatBorder = 14; // canvas units before the halving

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty: an empty string is found at every position and the
// loop would not end. "{N} points" with "{N}" and "120" gives "120 points".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void ShareUI::Awake() {
    engine::Wiring("ShareUI")
        .Needs(m_shareBtnsTr, "the button bar (m_shareBtnsTr)")
        .Needs(m_screenShotImage, "the screenshot picture (m_screenShotImage)")
        .Needs(m_popupCurve, "the window's motion (m_popupCurve)");
}

void ShareUI::Start() {
    // Set before hiding, so that OnEnable reports the panel as shown only on activations after
    // this first one.
    m_started = true;
    GetGameObject().SetActive(false);
}

void ShareUI::OnEnable() {
    m_timer = 0;
    m_isMove = true;
    // The bar starts one full height down: a bar 150 units high starts at y = -150 and slides to y
    // = -10.
    float h = m_shareBtnsTr->SizeDelta().y;
    m_InitBtnPos = {0, -h};
    m_shareBtnsTr->SetAnchoredPosition(m_InitBtnPos);
    // Each showing starts with no picture: only a screenshot read from its file can be saved.
    m_saveTexture.reset();
    if (m_started) m_trace.SetShown(true);
}

void ShareUI::OnDisable() {
    m_trace.SetShown(false);
}

void ShareUI::ShowShareUI(bool isResult, const std::string& scoreText) {
    // Without a picture there is nothing to share, and a panel without its window would have no
    // way out: the result screen stays.
    engine::SurfacePtr shot = LoadScreenShot();
    // Returning before any member changes leaves the panel exactly as it was.
    if (!shot) return;
    m_isResult = isResult;
    // Activation comes before the coroutine: OnEnable drops the previous m_saveTexture, and
    // CGetScreenShot then fills it again. In the other order the new picture would be the one
    // dropped.
    GetGameObject().SetActive(true);
    if (isResult)
        m_message = ReplaceAll(GameManager::Instance().GetLanguageText(LanguageTextType::SHARE_RESULT), "{N}",
                               scoreText);
    m_loadedShot = std::move(shot);
    StartCoroutine(CGetScreenShot());
}

// Gives null for a missing file, a failed read, data that is not PNG, a side of zero or above
// kMaxPictureSide, and a failed decode. A missing file is logged as information, the other cases
// as errors.
engine::SurfacePtr ShareUI::LoadScreenShot() {
    const std::string& path = GameManager::Instance().ScreenShotPath();
    if (!engine::Files::Exists(path)) {
        engine::Log::Info("no screenshot of the round at " + path + "; the share screen stays shut");
        return nullptr;
    }
    std::optional<std::string> bytes = engine::Files::ReadAll(path);
    // The file is ours, but the data folder is the player's: a file put in its place may claim
    // any size, so its header is read before a pixel is decoded, as for a downloaded picture.
    int width = 0, height = 0;
    // The order of the tests matters: `bytes` is dereferenced only after the read succeeded, and
    // PictureSize fills width and height before they are compared.
    const bool plausible =
        bytes &&
        engine::PictureSize(std::vector<unsigned char>(bytes->begin(), bytes->end()), width, height) ==
            engine::PictureKind::Png &&
        width > 0 && height > 0 && width <= engine::HttpRequest::kMaxPictureSide &&
        height <= engine::HttpRequest::kMaxPictureSide;
    // The 1 makes SDL_image close the memory stream itself, even when decoding fails. The stream
    // only points into `bytes`, which therefore has to live until the decode is done.
    engine::SurfacePtr picture(
        plausible ? IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, "PNG")
                  : nullptr);
    if (!picture) engine::Log::Error("cannot read the screenshot " + path + "; the share screen stays shut");
    return picture;
}

engine::Task ShareUI::CGetScreenShot() {
    if (m_loadedShot) {
        // The raw pointer is taken before the move empties m_loadedShot. The surface itself stays
        // where it is, now owned by m_saveTexture, so `picture` remains valid below.
        SDL_Surface* picture = m_loadedShot.get();
        m_saveTexture = std::move(m_loadedShot);
        m_screenShotImage->SetSprite(engine::SpriteLibrary::Make("share_screenshot", picture, 100));
        float w = static_cast<float>(picture->w), h = static_cast<float>(picture->h);
        // Shrinks to fit the box with the proportions kept, and never enlarges because of the 1. A
        // 1080 x 1920 shot gives min(1, 0.889, 0.573), so it becomes about 619 x 1100, and half of
        // that on the canvas after the frame's scale. LoadScreenShot has already ruled out zero
        // sides, so the divisions are defined.
        float fit = std::min({1.0f, kShotBox.x / w, kShotBox.y / h});
        m_screenShotImage->GetRectTransform().SetSizeDelta({w * fit, h * fit});
        if (engine::Transform* frame = m_screenShotImage->GetTransform().Parent()) {
            frame->SetLocalScale({0.5f, 0.5f, 0.5f});
            // The frame's mat shows a border around the picture.
            if (auto* mat = frame->GetGameObject().GetComponent<engine::RectTransform>())
                mat->SetSizeDelta({w * fit + 2 * kMatBorder, h * fit + 2 * kMatBorder});
        }
        // The window is switched on last, when its picture and size are already in place.
        m_popupCurve->GetGameObject().SetActive(true);
    }
    co_await engine::NextFrame{};
}

void ShareUI::Update() {
    // The back key leaves the share screen as CLOSE does.
    if (engine::Input::BackPressed()) {
        Close();
        return;
    }
    if (!m_isMove) return;
    // t is taken before the timer grows, so the first frame draws the start position. With the
    // timer at 0.15, t is 0.5; if the curve gives 0.5 there, a bar starting at -150 stands at -150
    // + 140 * 0.5 = -80.
    float t = m_timer / MOVE_TIME;
    float c = std::clamp(m_curve.Evaluate(t), 0.0f, 1.0f);
    m_shareBtnsTr->SetAnchoredPosition(m_InitBtnPos + (engine::Vector2{0, -10} - m_InitBtnPos) * c);
    m_timer += engine::Time::DeltaTime();
    // Tests the t just drawn, so the bar gets one last step beyond the end of MOVE_TIME and a long
    // frame cannot leave it short of the curve's end.
    if (t > 1) m_isMove = false;
}

ShareUI::ShareUI(const GameSettings& settings)
    : SHARE_URL(settings.shareUrl), m_galleryDir(settings.galleryDir) {}

void ShareUI::OnTouchButton(const std::string& name) {
    engine::Trace::Emit("button", {{"panel", "share"}, {"name", name}});
    GameManager::Instance().PlaySound(Sound::BTN_COMMON, false);
    using Type = ShareManager::SocialType;
    // The analytics event goes out only if SharePost reports success and the panel was opened from
    // the result screen.
    auto post = [&](Type type, const char* image, const char* event) {
        if (!ShareManager::Instance().SharePost(type, m_message, SHARE_URL, image)) return;
        if (m_isResult) AnalyticsManager::Instance().SendAnalytics(kScreen, event, kClick);
    };
    if (name == "FACEBOOK") {
        post(Type::FACEBOOK, Config::SCREEN_SHOT_NAME, "result_share_facebook");
    } else if (name == "TWITTER") {
        post(Type::TWITTER, Config::SCREEN_SHOT_NAME, "result_share_twitter");
    } else if (name == "CHATTO") {
        post(Type::CHATTO, "", "result_share_chatto");
    } else if (name == "SAVE") {
        SaveImage();
        if (m_isResult) AnalyticsManager::Instance().SendAnalytics(kScreen, "result_share_save", kClick);
    } else if (name == "CLOSE") {
        Close();
    }
}

void ShareUI::Close() {
    // The window is switched off by its own flag as well, so the next CGetScreenShot really
    // activates it again instead of finding it already on.
    m_popupCurve->GetGameObject().SetActive(false);
    GetGameObject().SetActive(false);
}

std::string ShareUI::GalleryFileName(const std::tm& local) {
    char stamp[32];
    // The fields are zero-padded, so names sort by time: 09:07:05 ends in 090705. The stamp takes
    // 17 characters plus the terminator, well within the buffer. Two saves within one second get
    // the same name.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string(ALBUM) + "_" + stamp + ".png";
}

void ShareUI::SaveImage() {
    if (!m_saveTexture) return;
    std::string folder = engine::Gallery::PicturesFolder(m_galleryDir) + "/" + ALBUM;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string file = folder + "/" + GalleryFileName(local);
    std::string error;
    // The folder must exist before the file is written, and WritePng is not tried if creating it
    // fails. In that case `error` is still empty and nothing is logged, but both failures end in
    // the permission request and skip the saved message.
    if (!engine::Files::CreateDirectories(folder) ||
        !engine::Gallery::WritePng(m_saveTexture.get(), file, error)) {
        if (!error.empty()) engine::Log::Error(error);
        GameManager::Instance().RequestAndroidPermission();
        return;
    }
    engine::Gallery::Refresh(file);
    engine::Trace::Emit("gallery_save", {{"path", file}});
    AlertManager::Instance().ShowDialog("", SAVED_MESSAGE, AlertType::OK);
}
