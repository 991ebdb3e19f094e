/*
 * Runs the game's top-level states and gives other code one place to reach scene changes, saved
 * values, texts and audio. Awake checks the parts it was given, Start enters INIT, and Init
 * creates the text table and saved data before the logo scene is requested. Most calls then pass
 * straight on to the fade, the two players or GameData. Saved values and texts exist only between
 * Init and OnApplicationQuit, so the calls that use them test for that.
 */
#include "core/GameManager.h"

#include "core/BgmPlayer.h"
#include "core/Config.h"
#include "core/FadeInOut.h"
#include "core/GameData.h"
#include "core/GameSettings.h"
#include "core/LanguageText.h"
#include "core/RunServices.h"
#include "core/SoundPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Permissions.h"
#include "engine/render/Screen.h"

#include <cctype>

using engine::GameObject;

GameManager::GameManager(engine::PrefStore& prefs, const GameSettings& settings) : m_prefs(prefs), m_settings(settings) {}
GameManager::~GameManager() = default;

GameManager& GameManager::Instance() {
    if (auto* live = GameObject::FindObjectOfType<GameManager>()) return *live;
    // The run's services are looked up only when no live manager was found and one has to be
    // built.
    const RunServices& run = RunServices::Of(engine::App::Current(), "GameManager");
    return GameObject::Create("GameManager").AddComponent<GameManager>(run.prefs, run.settings);
}

void GameManager::Awake() {
    // The first scene sets the parts before the manager wakes; from here on they are used unguarded.
    engine::CheckWired(m_fadeInOut, "GameManager woke without its fade (FadeInOut)");
    engine::CheckWired(m_soundPlayer, "GameManager woke without its sound player (SoundPlayer)");
    engine::CheckWired(m_bgmPlayer, "GameManager woke without its music player (BgmPlayer)");
    // Init calls this function without a test of its own, so an empty one is caught here.
    if (!m_initServices) engine::FailCheck("GameManager woke without its start of the online services");
    SetResolution();
    GameObject::DontDestroyOnLoad(GetGameObject());
}

void GameManager::Start() { SetGameState(::GameState::INIT); }

void GameManager::SetResolution() {
    int sw = engine::Screen::DeviceWidth(), sh = engine::Screen::DeviceHeight();
    // Both sizes serve as divisors below, so an unknown screen falls back to 640x1136.
    if (sw <= 0 || sh <= 0) sw = Config::SCREEN_WIDTH, sh = Config::SCREEN_HEIGHT;
    // Height is pinned at 1136 and the width follows the screen's shape, if it lands between 640
    // and 1136. A 1536x2048 screen gives 1536 * 1136 / 2048 = 852, so 852x1136. A 1080x2340 screen
    // gives 524, too narrow, so the width is pinned at 640 and the height becomes 2340 * 640 /
    // 1080 = 1386. Multiplying first matters with integers: 1080 / 2340 alone would be 0.
    int w = sw * Config::SCREEN_HEIGHT / sh;
    if (w >= Config::SCREEN_WIDTH && w <= Config::SCREEN_HEIGHT)
        engine::Screen::SetResolution(w, Config::SCREEN_HEIGHT, true);
    else
        engine::Screen::SetResolution(Config::SCREEN_WIDTH, sh * Config::SCREEN_WIDTH / sw, true);
    engine::Screen::SetTargetFrameRate(60);
}

void GameManager::SetGameState(::GameState state) {
    m_gameState = state;
    engine::Trace::Emit("GameState", {{"value", ToString(state)}});
    switch (state) {
    case ::GameState::NONE:
        break;
    case ::GameState::INIT:
        Init();
        // A nested call: the trace shows INIT and then LOGO, and m_gameState is already LOGO when
        // the outer call returns.
        SetGameState(::GameState::LOGO);
        break;
    case ::GameState::LOGO:
        ChangeScene("LogoScene");
        break;
    case ::GameState::PLAY:
        ChangeScene("PlayScene");
        break;
    }
}

void GameManager::Init() {
    m_languageText = std::make_unique<LanguageText>();
    m_gameData = std::make_unique<GameData>(EncryptPlayerPrefs(m_prefs, m_settings.encryptKey));
    // Comes after the texts and saved data are made, so starting the services can already use
    // them.
    m_initServices();
    m_screenShotPath = engine::Paths::PersistentDataPath() + "/" + Config::SCREEN_SHOT_NAME;
    m_adCount = 0;
}

void GameManager::OnApplicationPause(bool paused) {
    // A mobile platform may end a paused app without further notice, so the values are written
    // now. The pause can also arrive before INIT, when there is no data yet.
    if (paused && m_gameData) m_gameData->AllSaveData();
}

void GameManager::OnApplicationQuit() {
    // From here on GetData and GetLanguageText give empty text and SoundOff reports true.
    m_languageText.reset();
    m_gameData.reset();
}

// Reads the first six characters as red, green and blue and ignores the rest; alpha is always 1.
// "FF8000" gives 255, 128 and 0, so 1.0, about 0.502 and 0.0. A leading "#" is not a digit and
// gives no value.
std::optional<engine::Color> GameManager::HexToColor(std::string_view hex) {
    if (hex.size() < 6) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        // Blanks around a digit are dropped, so " F" reads as 15, while a pair of blanks alone is
        // refused.
        std::string_view piece = hex.substr(static_cast<std::size_t>(i) * 2, 2);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        if (piece.empty()) return std::nullopt;
        int value = 0;
        for (char c : piece) {
            int d = digit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        channel[i] = static_cast<float>(value) / 255.0f;
    }
    return engine::Color{channel[0], channel[1], channel[2], 1.0f};
}

void GameManager::RequestAndroidPermission() {
    constexpr const char* kPermission = "android.permission.WRITE_EXTERNAL_STORAGE";
    if (engine::Permissions::IsGranted(kPermission)) return;
    // Both callbacks are empty: the player's answer triggers nothing here.
    engine::Permissions::Request(kPermission, [] {}, [] {});
}

void GameManager::ChangeScene(const std::string& sceneName) { m_fadeInOut->StartFadeOut(sceneName); }

void GameManager::SetFadeInOutPosition(engine::Vector3 pos) { m_fadeInOut->SetPosition(pos); }

// The store exists from INIT until the application quits; a call outside that span (a component's
// quit hook running after the manager's) finds nothing to read or write.
void GameManager::SetData(GameDataKey key, const std::string& value) {
    if (m_gameData) m_gameData->SetValue(key, value);
}

std::string GameManager::GetData(GameDataKey key) const { return m_gameData ? m_gameData->GetValue(key) : std::string(); }

void GameManager::AllSaveData() {
    if (m_gameData) m_gameData->AllSaveData();
}

std::string GameManager::GetLanguageText(LanguageTextType type) const {
    if (!m_languageText) return {};
    return m_languageText->GetText(type);
}

// Missing data has to be tested separately: GetData would then return an empty text, which is not
// "0" and would count as sound on.
bool GameManager::SoundOff() const { return !m_gameData || GetData(GameDataKey::SETTING_SOUND) == "0"; }

void GameManager::PlayBGM(BGM bgmIndex, bool isLoop, float time) {
    if (SoundOff()) return;
    // Exactly 0 starts the track within this call; any other time goes through the delay
    // coroutine.
    if (time == 0) m_bgmPlayer->PlayBGM(bgmIndex, isLoop);
    else m_bgmPlayer->PlayBGMDelay(bgmIndex, isLoop, time);
}

std::shared_ptr<engine::AudioClip> GameManager::GetBGMClip(BGM bgmIndex) const {
    return m_bgmPlayer->GetClip(bgmIndex);
}

void GameManager::PlaySound(Sound soundIndex, bool isLoop) {
    if (SoundOff()) return;
    m_soundPlayer->PlaySound(soundIndex, isLoop);
}

// Stopping and pausing do not ask SoundOff, so audio that is already playing can still be silenced
// after the switch is turned off.
void GameManager::StopBGM() { m_bgmPlayer->StopBGM(); }
void GameManager::StopSound() { m_soundPlayer->StopSound(); }

void GameManager::PauseBGM(bool isPause) {
    if (isPause) m_bgmPlayer->PauseBGM();
    else m_bgmPlayer->ResumeBGM();
}

void GameManager::PauseSound(bool isPause) {
    if (isPause) m_soundPlayer->PauseSound();
    else m_soundPlayer->ResumeSound();
}

void GameManager::CancelDelayedBGM() { m_bgmPlayer->CancelDelay(); }
