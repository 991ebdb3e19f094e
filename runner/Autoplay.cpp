/*
 * Plays the game by itself through the same buttons and touches a player uses. BeforeFrame deals
 * with whatever is in front first, an alert and then an ad, and only then acts on the play state,
 * with the time spent in that state as its clock. In play it either aims at the top of the stack
 * or taps after a random wait; both ways end in TapHeldPiece. Waits outside play run on unscaled
 * time, so a stopped game clock does not hold them up.
 */
#include "runner/Autoplay.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Dialogs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "play/Player.h"
#include "play/PlayScene.h"
#include "play/ZibboItem.h"
#include "screens/GameBannerPopup.h"
#include "services/NetManager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFinger = 7; // apart from scripted taps (finger 0)
constexpr float kClothMiddleX = 3.2f;

// A button of this name is part of the scene (shown now or later).
bool SceneHasButton(const char* name) {
    return engine::App::Current().ActiveScene().Find(name) != nullptr;
}

// False when no such button is active or the press is not taken, so the caller can try again.
bool PressActive(const char* name) {
    engine::Button* button = engine::UI::FindActiveButton(name);
    return button && button->Press();
}
} // namespace

Autoplay::Autoplay(float accuracy, Mode mode) : m_accuracy(std::clamp(accuracy, 0.0f, 1.0f)), m_mode(mode) {
    std::mt19937 peek = engine::Random::Engine(); // a copy: the shared sequence stays untouched
    // Seeding from the copy's next number makes the bot repeat with a seeded run without using up
    // a draw the game would get.
    m_random.seed(peek());
}

void Autoplay::OnSceneSwitched() {
    // NONE makes BeforeFrame restart the state clock even if the new scene opens in the state the
    // old one ended in.
    m_seenState = PlayState::NONE;
    // A new piece could lie at the old one's address and would then keep its aim.
    m_aimPiece = nullptr;
    m_restartAsked = false;
}

bool Autoplay::UpdateAlert() {
    const auto open = engine::Dialogs::Open();
    if (open.empty()) {
        m_alertId = 0;
        return false;
    }
    const engine::OpenDialog& alert = open.front();
    const double now = engine::Time::UnscaledTime();
    // Another alert in front starts its own reading time and gets its own single try.
    if (alert.id != m_alertId) m_alertId = alert.id, m_alertSince = now, m_alertTried = false;
    // Once: SDL's fallback box takes no answer but the user's.
    if (!m_alertTried && alert.buttons.size() == 1 && now - m_alertSince >= ALERT_READ_TIME) {
        m_alertTried = true;
        engine::Dialogs::AnswerOldest(true);
    }
    // Any open alert holds the bot back, including one with several buttons, which it leaves to
    // the user.
    return true;
}

bool Autoplay::CloseAd() {
    engine::Button* close = engine::UI::FindActiveButton("ad/CLOSE");
    if (!close) {
        // -1 means no ad is showing, so the next one is timed from its own first frame.
        m_adSince = -1;
        return false;
    }
    double now = engine::Time::UnscaledTime();
    if (m_adSince < 0) m_adSince = now;
    // Once the wait is over it presses every frame until the button is gone.
    if (now - m_adSince >= AD_WAIT) close->Press();
    return true;
}

void Autoplay::BeforeFrame() {
    if (UpdateAlert()) return;
    if (CloseAd()) return;
    auto* scene = engine::GameObject::FindObjectOfType<PlayScene>();
    if (!scene) return;
    PlayState state = scene->GetPlayState();
    if (state != m_seenState) {
        m_seenState = state;
        m_stateSince = engine::Time::UnscaledTime();
    }
    double inState = engine::Time::UnscaledTime() - m_stateSince;
    switch (state) {
    case PlayState::HOME:
        UpdateHome(*scene, inState);
        break;
    case PlayState::PLAY:
        if (m_mode == Mode::RANDOM)
            UpdatePlayRandom(*scene);
        else
            UpdatePlay(*scene);
        break;
    case PlayState::PAUSE:
        PressActive(ButtonName::CONTINUE);
        break;
    case PlayState::GAMEOVER:
        UpdateGameOver(inState);
        break;
    default:
        break;
    }
}

void Autoplay::UpdateHome(PlayScene& scene, double inState) {
    // The banner of our other games may come up first (its document is fetched on HOME): wait
    // for it, look at it for a moment, then close it.
    if (auto* net = engine::GameObject::FindObjectOfType<NetManager>(); net && net->Waiting() > 0 && inState < RESULT_TIMEOUT)
        return;
    if (GameBannerPopup* banner = scene.m_gameBannerPopup;
        banner && banner->GetGameObject().ActiveSelf() && inState < RESULT_TIMEOUT) {
        // The look is timed from when the window is open, so the time it takes to open does not
        // count.
        if (!banner->IsWindowOpen()) return m_bannerSince = -1, void();
        if (m_bannerSince < 0) m_bannerSince = engine::Time::UnscaledTime();
        if (engine::Time::UnscaledTime() - m_bannerSince >= BANNER_LOOK)
            banner->OnTouchButton(ButtonName::CLOSE);
        return;
    }
    if (inState < HOME_WAIT) return;
    // A scene that has the button, shown or not, is started only through it; the state is set
    // directly only where there is none.
    if (SceneHasButton(ButtonName::START))
        PressActive(ButtonName::START);
    else
        scene.SetPlayState(PlayState::READY);
}

void Autoplay::UpdatePlay(PlayScene& scene) {
    Player* player = scene.m_player;
    engine::Camera* camera = scene.GetCamera();
    if (!player || !camera) return;
    ZibboItem* held = player->CurrentZibbo();
    // Waits for the last piece to settle its fate, as its landing may change where the top is.
    if (!held || LastPieceInFlight(scene)) return;
    if (held != m_aimPiece) {
        m_aimPiece = held;
        // Drawn once per piece: a new offset each frame would make the aim jump about while the
        // fox walks.
        m_aimOffset = engine::Random::Between(m_random, -Tolerance(), Tolerance());
    }
    float x = player->GetTransform().Position().x;
    if (x < Player::DROP_MIN_X) return;
    // An aim beyond the fox's turning points would not be reached, so it is brought back to the
    // nearer one.
    float aim = std::clamp(StackTopX(scene) + m_aimOffset, Player::TURN_LEFT_X, Player::TURN_RIGHT_X);
    // The fox moves this far in a frame; tap on the frame that reaches the aim.
    float step = Config::PLAYER_MOVE_SPEED * engine::Time::DeltaTime();
    // Positions one step apart leave one within half a step of the aim: with a step of 0.1, a fox
    // at 2.96 taps for an aim of 3.0. The small extra covers rounding when the aim falls midway.
    if (std::abs(x - aim) > step * 0.5f + 1e-4f) return;
    TapHeldPiece(scene);
}

// Unlike UpdatePlay, this does not wait for the piece before to land.
void Autoplay::UpdatePlayRandom(PlayScene& scene) {
    Player* player = scene.m_player;
    ZibboItem* held = player ? player->CurrentZibbo() : nullptr;
    if (!held) return;
    if (held != m_aimPiece) {
        m_aimPiece = held;
        m_heldFor = 0;
        m_tapWait = engine::Random::Between(m_random, 0.0f, RANDOM_MAX_WAIT);
    }
    // Counts game time, so the wait stands still when the game does.
    m_heldFor += engine::Time::DeltaTime();
    // Where the fox cannot release yet, the tap waits until it can.
    if (m_heldFor < m_tapWait || player->GetTransform().Position().x < Player::DROP_MIN_X) return;
    TapHeldPiece(scene);
}

void Autoplay::TapHeldPiece(PlayScene& scene) {
    engine::Camera* camera = scene.GetCamera();
    ZibboItem* held = scene.m_player ? scene.m_player->CurrentZibbo() : nullptr;
    if (!camera || !held) return;
    // Touches half a unit below the piece's origin.
    engine::Vector3 piece = held->GetTransform().Position() + engine::Vector3{0, -0.5f, 0};
    engine::Vector2 screen = camera->WorldToScreen(piece);
    engine::Input::TouchDown(kFinger, screen);
    engine::Input::TouchUp(kFinger, screen);
}

void Autoplay::UpdateGameOver(double inState) {
    // A player looking at the share screen or our games' list restarts only after closing it.
    if (engine::UI::FindActiveButton("share/CLOSE") || engine::UI::FindActiveButton("ourgames/CLOSE")) {
        // Restarts the state clock, so the full RESTART_WAIT runs again after the screen is
        // closed.
        m_stateSince = engine::Time::UnscaledTime();
        return;
    }
    if (m_restartAsked || inState < RESTART_WAIT) return;
    if (SceneHasButton(ButtonName::RESTART) && inState < RESULT_TIMEOUT) {
        // A press that is not taken leaves the flag false and is tried again next frame, until
        // RESULT_TIMEOUT lets the scene be loaded directly.
        m_restartAsked = PressActive(ButtonName::RESTART);
        return;
    }
    m_restartAsked = true;
    GameManager::Instance().ChangeScene("PlayScene");
}

float Autoplay::StackTopX(PlayScene& scene) {
    const ZibboItem* top = nullptr;
    float topY = 0;
    if (auto* list = scene.ZibboItemList())
        for (const ZibboItem* item : *list) {
            // Only pieces resting on the stack count: those in the air, fallen or thrown would
            // draw the aim away from it.
            if (!item->IsGround() || item->IsGameOver() || item->IsRotate()) continue;
            float y = item->GetTransform().Position().y;
            if (!top || y > topY) top = item, topY = y;
        }
    // With nothing landed yet, the aim is the fixed middle.
    return top ? top->GetTransform().Position().x : kClothMiddleX;
}

// The scene's m_player must be set; UpdatePlay checks it before calling. A piece at or below -1 no
// longer counts as in flight, so one that missed the stack does not hold up the next tap.
bool Autoplay::LastPieceInFlight(PlayScene& scene) {
    auto* list = scene.ZibboItemList();
    if (!list) return false;
    for (const ZibboItem* item : *list)
        if (!item->IsGround() && !item->IsGameOver() && item != scene.m_player->CurrentZibbo() &&
            item->GetTransform().Position().y > -1.0f)
            return true;
    return false;
}
