// The first scene: the game manager's object with its fade and both sound players. It shows
// nothing but the dark background while the manager fades into the logo.
#include "core/BgmPlayer.h"
#include "core/FadeInOut.h"
#include "core/GameManager.h"
#include "core/RunServices.h"
#include "core/SoundPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/Scenes.h"
#include "scenes/SolidSprite.h"
#include "services/AdNetworkManager.h"
#include "services/AnalyticsManager.h"
#include "services/SocialManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

using engine::GameObject;

namespace {

// Works byte by byte on a copy. The unsigned char parameter matters: std::tolower is undefined for
// negative values, which a plain char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Music and long effects ship as Ogg Vorbis, short effects as WAV: the clip is whichever exists.
std::shared_ptr<engine::AudioClip> LoadClip(const std::string& stem, engine::AudioKind kind) {
    const std::string ogg = engine::Paths::Asset("sound/" + stem + ".ogg");
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a failed lookup falls through
    // to the WAV path. With both files present the Ogg wins; with neither, the backend is still
    // handed the WAV path.
    const bool haveOgg = std::filesystem::is_regular_file(ogg, ec);
    return engine::Audio::Backend().Load(haveOgg ? ogg : engine::Paths::Asset("sound/" + stem + ".wav"), kind);
}

} // namespace

// Builds the camera, then the manager's object with the fade and the two sound players as its
// children, and hands the manager a pointer to each.
void BuildBootScene(engine::Scene& scene) {
    auto& cameraObj = GameObject::Create(scene, "Boot Camera");
    cameraObj.GetTransform().SetPosition({3.2f, 5.68f, -10});
    cameraObj.AddComponent<engine::Camera>().SetBackgroundColor({0.11f, 0.07f, 0.16f, 1});

    // The app must have been lent its RunServices before this scene is built, as VerifyRun does
    // ahead of loading it.
    const RunServices& run = RunServices::Of(engine::App::Current(), "the boot scene");
    auto& managerObj = GameObject::Create(scene, "GameManager");
    auto& manager = managerObj.AddComponent<GameManager>(run.prefs, run.settings);

    auto& fadeObj = GameObject::Create("FadeInOut", &managerObj.GetTransform());
    fadeObj.GetTransform().SetPosition({3.2f, 5.68f, 0});
    auto& fade = fadeObj.AddComponent<FadeInOut>();
    auto& fadeSr = fadeObj.AddComponent<engine::SpriteRenderer>();
    fadeSr.SetSprite(SolidSprite());
    fadeSr.SetDrawSize({200, 200});
    fadeSr.SetOverlay(true);
    // Black with alpha 0: the fade starts out invisible although it is drawn as an overlay.
    fadeSr.SetColor({0, 0, 0, 0});
    fade.m_fadeSr = &fadeSr;
    manager.m_fadeInOut = &fade;

    auto& bgmObj = GameObject::Create("BgmPlayer", &managerObj.GetTransform());
    auto& bgm = bgmObj.AddComponent<BgmPlayer>();
    bgm.m_audioSource = &bgmObj.AddComponent<engine::AudioSource>(engine::AudioSource::Role::Music);
    // Clips are pushed in the order of kBgmNames, so clip i belongs to name i. A name "Main" would
    // load sound/bgm_main.ogg, or the .wav if that is absent.
    for (auto name : kBgmNames) bgm.m_audioClip.push_back(LoadClip("bgm_" + Lower(name), engine::AudioKind::Music));
    manager.m_bgmPlayer = &bgm;

    auto& soundObj = GameObject::Create("SoundPlayer", &managerObj.GetTransform());
    auto& sound = soundObj.AddComponent<SoundPlayer>();
    sound.m_audioSource = &soundObj.AddComponent<engine::AudioSource>(engine::AudioSource::Role::Effects);
    for (auto name : kSoundNames) sound.m_audioClip.push_back(LoadClip("sfx_" + Lower(name), engine::AudioKind::Effect));
    manager.m_soundPlayer = &sound;

    // Only stored here, so no service starts while the scene is being built. The lambda captures
    // nothing and stays valid after this function returns.
    manager.m_initServices = [] {
        AnalyticsManager::Instance().InitializeAnalytics();
        SocialManager::Instance().Init();
        AdNetworkManager::Instance().Initialize();
    };
}

// Registers the builders without running them. LoadScene finds them by these exact strings, so
// renaming one means changing its callers too, such as VerifyRound's "Boot".
void RegisterScenes(engine::App& app) {
    app.RegisterScene("Boot", BuildBootScene);
    app.RegisterScene("LogoScene", BuildLogoScene);
    app.RegisterScene("PlayScene", BuildPlayScene);
}
