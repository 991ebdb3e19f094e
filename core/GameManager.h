#pragma once
// The one long-lived component of the game: it fixes the render resolution, runs the application
// states (INIT -> LOGO -> PLAY), owns the saved data and the text table, and is the single way in
// to saved data, scene changes, texts, music and sound for the rest of the game.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AudioClip;
class PrefStore;
} // namespace engine
class FadeInOut;
class SoundPlayer;
class BgmPlayer;
class GameData;
class LanguageText;
struct GameSettings;

class GameManager : public engine::Component {
public:
    // The saved data lives in `prefs` under the settings' text key; both outlive the manager.
    GameManager(engine::PrefStore& prefs, const GameSettings& settings);
    ~GameManager() override;

    // The live manager; creates an object named "GameManager" with a new manager (of the run's
    // preference store and settings) when none exists.
    static GameManager& Instance();

    ::GameState GetGameState() const { return m_gameState; }
    void SetGameState(::GameState state);
    const std::string& ScreenShotPath() const { return m_screenShotPath; }
    int AdCount() const { return m_adCount; }
    void SetAdCount(int count) { m_adCount = count; }
    bool IsGameBannerPopup() const { return m_isGameBannerPopup; }
    void SetIsGameBannerPopup(bool shown) { m_isGameBannerPopup = shown; }

    // "FFDB51" -> (1, 219/255, 81/255, 1). No value when the text is shorter than six characters
    // or a pair is not hexadecimal (white space around the two digits is allowed).
    static std::optional<engine::Color> HexToColor(std::string_view hex);
    void RequestAndroidPermission();

    // Scene transitions.
    void ChangeScene(const std::string& sceneName);
    void SetFadeInOutPosition(engine::Vector3 pos);
    // Saved data.
    void SetData(GameDataKey key, const std::string& value);
    std::string GetData(GameDataKey key) const;
    void AllSaveData();
    // Texts; empty before INIT and after quit.
    std::string GetLanguageText(LanguageTextType type) const;
    // Music and sound; the play operations do nothing while the sound setting is "0".
    void PlayBGM(BGM bgmIndex, bool isLoop, float time);
    std::shared_ptr<engine::AudioClip> GetBGMClip(BGM bgmIndex) const;
    void PlaySound(Sound soundIndex, bool isLoop);
    void StopBGM();
    void StopSound();
    void PauseBGM(bool isPause);
    void PauseSound(bool isPause);
    // Drops a delayed music start that is still waiting (used when sound is switched off).
    void CancelDelayedBGM();

    // Set by the first scene before the manager wakes (Awake aborts naming a missing one); they
    // live on this object or below it.
    FadeInOut* m_fadeInOut = nullptr;
    SoundPlayer* m_soundPlayer = nullptr;
    BgmPlayer* m_bgmPlayer = nullptr;
    // Set by the first scene too: INIT's start of the online services (analytics, the leaderboard
    // client, the ad network), which live in a layer above the manager.
    std::function<void()> m_initServices;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetResolution();
    void Init();
    bool SoundOff() const;

    engine::PrefStore& m_prefs;
    const GameSettings& m_settings;
    std::unique_ptr<GameData> m_gameData;
    std::unique_ptr<LanguageText> m_languageText;
    ::GameState m_gameState = ::GameState::NONE;
    std::string m_screenShotPath;
    int m_adCount = 0;
    bool m_isGameBannerPopup = false;
};
