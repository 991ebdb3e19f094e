#pragma once
// A bot that plays: it presses START on the home screen, taps when the held piece is over the top
// of the stack (aiming at a random offset from it that grows as its accuracy falls), and restarts
// from the result screen, so it plays round after round. In RANDOM mode it plays like a careless
// player instead: it taps at a random moment after each new piece, wherever the fox is. A house
// ad it closes after about a second, as a player would. It draws
// from a generator of its own, seeded from the game's shared one without advancing it, so a run
// with the bot repeats exactly from its seed and the game's own draws are the same as without it.
// Register it after whatever starts the frame's input and before the UI system. Main thread.
#include "core/GameEnums.h"
#include "engine/core/App.h"

#include <cstdint>
#include <random>

class PlayScene;
class ZibboItem;

class Autoplay : public engine::System {
public:
    static constexpr float MAX_MISS = 1.0f;        // aim spread (units) at accuracy 0
    static constexpr double HOME_WAIT = 1.0;       // seconds on the home screen before START
    static constexpr double RESTART_WAIT = 2.0;    // seconds after game over before restarting
    static constexpr double RESULT_TIMEOUT = 15.0; // give up waiting for the result screen
    static constexpr float RANDOM_MAX_WAIT = 4.0f; // RANDOM: longest wait (game seconds) before a tap

    enum class Mode { AIM, RANDOM };
    static constexpr double ALERT_READ_TIME = 1.0; // seconds an OK alert is read before "OK"
    static constexpr double AD_WAIT = 1.0;         // seconds a house ad stays before the bot closes it
    static constexpr double BANNER_LOOK = 1.0;     // seconds the open banner is looked at before CLOSE

    // `accuracy` 0..1 (clamped): 1 taps dead over the top piece, lower values miss by more.
    explicit Autoplay(float accuracy, Mode mode = Mode::AIM);
    void BeforeFrame() override;
    // Every scene load is a new round: the bot forgets the last one (its scene may be gone, and a
    // new one can live at the same address).
    void OnSceneSwitched() override;

    // Half-width (units) of the spread the aim is drawn from.
    float Tolerance() const { return (1.0f - m_accuracy) * MAX_MISS; }

private:
    // An OK alert (a failed download, a saved picture) is answered as a player would, after
    // reading it; a question is left to the player. True while an alert is up: the game behind
    // it takes no input.
    bool UpdateAlert();
    void UpdateHome(PlayScene& scene, double inState);
    void UpdatePlay(PlayScene& scene);
    void UpdatePlayRandom(PlayScene& scene);
    void TapHeldPiece(PlayScene& scene);
    void UpdateGameOver(double inState);
    // Closes a full-screen house ad once it has been up for AD_WAIT; true while one is up.
    bool CloseAd();
    // The x the held piece should be over: the top landed piece, or the cloth's middle.
    static float StackTopX(PlayScene& scene);
    static bool LastPieceInFlight(PlayScene& scene);

    float m_accuracy;
    Mode m_mode;
    std::mt19937 m_random;
    PlayState m_seenState = PlayState::NONE;
    double m_stateSince = 0; // unscaled seconds
    const ZibboItem* m_aimPiece = nullptr;
    float m_aimOffset = 0;   // AIM: units right of the stack's top
    float m_tapWait = 0;     // RANDOM: game seconds from the new piece to the tap
    float m_heldFor = 0;     // RANDOM: game seconds the aimed piece has been held
    bool m_restartAsked = false;
    std::uint64_t m_alertId = 0; // the alert being read, and since when
    double m_alertSince = 0;
    bool m_alertTried = false;
    double m_adSince = -1; // unscaled time the shown ad appeared, -1 = none up
    double m_bannerSince = -1; // unscaled time the banner's window was seen open, or -1
};
