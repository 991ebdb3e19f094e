/*
 * Runs the carrier as a state machine: SetPlayerState does the entry work of a state, Update
 * chooses the work of each frame, and a coroutine started by PLAY and stopped by GAMEOVER makes
 * the pieces. Dropping and making meet in two fields: a drop empties m_currentZibbo and raises
 * m_isCreateZibbo, and the coroutine fills the one and lowers the other. A turn stops the sideways
 * flight until the skeleton reports the turn animation complete. Awake has to run before a state
 * that places the fox is set, since it fetches the transform.
 */
#include "play/Player.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/UI.h"
#include "play/PlayScene.h"
#include "play/ZibboItem.h"

namespace {
const std::string kFlyingRight = "in_fox_flying_right";
const std::string kFlyingLeft = "in_fox_flying_left";
const std::string kRightTurn = "in_fox_flying_right_turn"; // right to left
const std::string kLeftTurn = "in_fox_flying_left_turn";   // left to right
} // namespace

void Player::Awake() {
    engine::Wiring("Player")
        .Needs(m_currentZibbo, "its first piece (m_currentZibbo)")
        .Needs(m_zibboPf, "the piece template (m_zibboPf)")
        .Needs(m_zibboPointTr, "the hold point (m_zibboPointTr)")
        .Needs(m_zibboRootTr, "the stack root (m_zibboRootTr)")
        .Needs(m_playerSkeleton, "its skeleton (m_playerSkeleton)")
        .Needs(m_sweatSkeleton, "the sweat drops (m_sweatSkeleton)")
        .Needs(m_createParticleObj, "the new-piece sparks (m_createParticleObj)");
    m_tr = &GetTransform();
    m_playerSkeleton->AddCompleteListener([this](const std::string& name) { OnAnimationComplete(name); });
}

void Player::Start() {
    if (!m_currentZibbo) return;
    // The first piece is set in the scene and does not pass through CCreateZibbo, so it joins the
    // round's list here.
    if (auto* list = PlayScene::Instance().ZibboItemList()) list->push_back(m_currentZibbo);
}

void Player::SetPlayerState(PlayerState state) {
    // Setting the current state again does nothing, so a repeated PLAY neither moves the fox back
    // nor restarts the creation sequence.
    if (state == m_playerState) return;
    m_playerState = state;
    engine::Trace::Emit("PlayerState", {{"value", ToString(state)}});
    switch (state) {
    case PlayerState::HOME:
        SetPlayerDirection(PlayerDirection::RIGHT);
        m_tr->SetPosition(HOME_POSITION);
        break;
    case PlayerState::READY:
        // m_playerState is READY by now, so SetPlayerDirection starts no turn animation and the
        // flight below is the only one begun.
        SetPlayerDirection(PlayerDirection::RIGHT);
        m_playerSkeleton->SetAnimation(0, kFlyingRight, false);
        break;
    case PlayerState::PLAY:
        GameManager::Instance().PlaySound(Sound::FOX_TAIL, true);
        m_tr->SetPosition(PLAY_POSITION);
        // Read after the move: the sag is measured from this local height, and the one from before
        // would pull the fox back to its old place.
        m_initPosY = m_tr->LocalPosition().y;
        // Two sequences running side by side would both answer the same request and make two
        // pieces for one drop.
        if (m_createZibboSequence) {
            StopCoroutine(m_createZibboSequence);
            m_createZibboSequence = {};
        }
        m_createZibboSequence = StartCoroutine(CCreateZibbo());
        break;
    case PlayerState::GAMEOVER:
        // This also cuts a wait in progress, so a piece that was asked for but not yet made does
        // not appear after the round's end.
        if (m_createZibboSequence) {
            StopCoroutine(m_createZibboSequence);
            m_createZibboSequence = {};
        }
        break;
    case PlayerState::NONE:
        break;
    }
}

void Player::SetPlayerDirection(PlayerDirection direction) {
    m_direction = direction;
    const bool animate = m_playerState != PlayerState::READY && m_playerSkeleton;
    switch (direction) {
    case PlayerDirection::RIGHT:
        m_directionVec = {1, 0, 0};
        if (animate) m_playerSkeleton->SetAnimation(0, kLeftTurn, false);
        // Raised even where no animation was started. In READY no turn will complete, so
        // UpdateReady lowers it instead.
        m_isTurn = true;
        break;
    case PlayerDirection::LEFT:
        m_directionVec = {-1, 0, 0};
        if (animate) m_playerSkeleton->SetAnimation(0, kRightTurn, false);
        m_isTurn = true;
        break;
    case PlayerDirection::NONE:
        m_directionVec = {0, 0, 0};
        break;
    }
}

// Ends a turn: the looping flight starts, the sideways move is freed and the held piece faces the
// new way. There may be no piece, as one can be dropped in mid-turn. The flight animations match
// neither name and change nothing.
void Player::OnAnimationComplete(const std::string& animation) {
    if (animation == kRightTurn) {
        m_playerSkeleton->SetAnimation(0, kFlyingLeft, true);
        m_isTurn = false;
        if (m_currentZibbo) m_currentZibbo->Flip(true);
    } else if (animation == kLeftTurn) {
        m_playerSkeleton->SetAnimation(0, kFlyingRight, true);
        m_isTurn = false;
        if (m_currentZibbo) m_currentZibbo->Flip(false);
    }
}

void Player::Update() {
    // A frame in which no game time passes (the pause screen) moves nothing and takes no tap: a
    // round is decided by the frames in which it moved alone.
    if (engine::Time::DeltaTime() <= 0) return;
    switch (m_playerState) {
    case PlayerState::READY:
        UpdateReady();
        break;
    case PlayerState::PLAY:
        // Input comes before the move, so the drop limit and the release use the position the last
        // frame left. The other order would shift a drop by one frame's step.
        InputProcess();
        UpdateMove();
        break;
    case PlayerState::HOME:
        UpdateMove();
        break;
    case PlayerState::GAMEOVER:
        UpdateGameOver();
        break;
    case PlayerState::NONE:
        break;
    }
}

void Player::UpdateReady() {
    m_tr->Translate(FLY_OUT_VELOCITY * engine::Time::DeltaTime());
    m_playerSkeleton->SetAnimation(0, kFlyingRight, true);
    m_isTurn = false;
    if (m_currentZibbo) m_currentZibbo->Flip(false);
}

void Player::UpdateMove() {
    if (m_isHeavy) {
        // The sag lasts 0.5 seconds and the curve runs over 0..1, hence the factor 2: at 0.25
        // seconds the curve is read at 0.5. The offset is taken before the timer advances, so a
        // sag begins at curve time 0.
        float offset = m_animationCurve.Evaluate(m_timer * 2.0f);
        m_timer += engine::Time::DeltaTime();
        engine::Vector3 local = m_tr->LocalPosition();
        // The last step sets the rest height itself and not a curve value, so no remainder of the
        // sag stays, and the timer is ready for the next heavy piece.
        if (m_timer >= HEAVY_SAG_TIME) {
            m_isHeavy = false;
            m_timer = 0;
            local.y = m_initPosY;
        } else {
            local.y = m_initPosY + offset;
        }
        m_tr->SetLocalPosition(local);
    }
    // Placed after the sag, which therefore runs on through a turn; the sideways flight alone
    // waits.
    if (m_isTurn) return;

    m_tr->Translate(m_directionVec * (Config::PLAYER_MOVE_SPEED * engine::Time::DeltaTime()));
    float x = m_tr->Position().x;
    // The direction is tested along with the limit, so a fox outside the limits that already flies
    // inward is not turned again. Play starts at x -1, left of 1.2, but heading right as READY set
    // it, so the first turn comes at 5.2.
    if (x <= TURN_LEFT_X && m_direction == PlayerDirection::LEFT)
        SetPlayerDirection(PlayerDirection::RIGHT);
    else if (x >= TURN_RIGHT_X && m_direction == PlayerDirection::RIGHT)
        SetPlayerDirection(PlayerDirection::LEFT);
}

void Player::UpdateGameOver() {
    m_tr->Translate(engine::Vector3{0, GAMEOVER_RISE_SPEED, 0} * engine::Time::DeltaTime());
}

void Player::InputProcess() {
    PlayScene& scene = PlayScene::Instance();
    if (!(scene.IsReplaying() ? scene.ReleaseRecordedNow() : TouchAsksRelease())) return;
    // A release asked for too far left is dropped, not kept for later: from the start at x -1,
    // taps have no effect until the fox reaches 1.0.
    if (m_tr->Position().x < DROP_MIN_X) return;
    // A tap while the next piece is still being made releases nothing, and the scene is not told
    // of it.
    if (DropZibbo()) scene.PieceReleased();
}

bool Player::TouchAsksRelease() const {
    if (engine::Input::TouchCount() != 1) return false;
    const engine::Touch& touch = engine::Input::GetTouch(0);
    return touch.phase == engine::TouchPhase::Began && !engine::UI::IsPointerOverUI(touch.fingerId);
}

bool Player::DropZibbo() {
    if (!m_currentZibbo || !m_zibboRootTr) return false;
    m_currentZibbo->Drop(*m_zibboRootTr);
    // Must be emptied before CreateZibbo, which returns at once while a piece is held.
    m_currentZibbo = nullptr;
    CreateZibbo();
    return true;
}

void Player::CreateZibbo() {
    if (m_currentZibbo) return;
    m_isCreateZibbo = true;
    // Switched off here so that CCreateZibbo's switching on is a change again for the next piece.
    if (m_createParticleObj->ActiveSelf()) m_createParticleObj->SetActive(false);
}

// Looks once a frame for a request and serves it in two waits of 0.25 seconds with the sound and
// sparks between them, so a piece appears about half a second after the drop.
engine::Task Player::CCreateZibbo() {
    for (;;) {
        if (m_isCreateZibbo) {
            co_await engine::WaitForSeconds{CREATE_WAIT};
            GameManager::Instance().PlaySound(Sound::NEW_ZIBBO, false);
            m_createParticleObj->SetActive(true);
            co_await engine::WaitForSeconds{CREATE_WAIT};

            ZibboItem* item = nullptr;
            item = engine::App::Current().Instantiate(m_zibboPf).GetComponent<ZibboItem>();
            m_currentZibbo = item;
            if (item) {
                if (auto* list = PlayScene::Instance().ZibboItemList()) list->push_back(item);
                item->Init(*m_zibboPointTr);
                // The fox may have turned during the waits, so the side is read only now. In
                // mid-turn m_direction already names the new side, and OnAnimationComplete then
                // sets the same one again.
                item->Flip(m_direction == PlayerDirection::LEFT);
            }
            float sx = m_direction == PlayerDirection::LEFT ? -1.0f : 1.0f;
            m_sweatSkeleton->GetTransform().SetLocalScale({sx, 1, 1});
            m_isCreateZibbo = false;
            if (item) {
                engine::Vector3 p = item->GetTransform().Position();
                engine::Trace::Emit("piece_made",
                                    {{"type", ToString(item->GetZibboType())}, {"x", p.x}, {"y", p.y}});
                if (item->GetZibboType() == ZibboType::HEAVY) {
                    m_isHeavy = true;
                    m_sweatSkeleton->SetAnimation(0, "animation", false);
                }
            }
        }
        // Without this wait the loop would never hand control back while no piece is asked for.
        co_await engine::NextFrame{};
    }
}
