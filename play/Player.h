#pragma once
// The fox that carries the next piece. It flies left and right near the top of the view at
// PLAYER_MOVE_SPEED, stands still for a turn animation at each edge, and drops its piece on a
// single fresh tap during play; half a second later it holds a new one (a heavy one makes it sag
// and sweat). It hangs under the camera, so it rises with the stack; its positions are world
// positions, its sag is measured in local y. The play scene controller drives its state.
// Main thread only.
#include "core/GameEnums.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
class Transform;
} // namespace engine
class ZibboItem;

class Player : public engine::Component {
public:
    static constexpr float TURN_LEFT_X = 1.2f;  // world x at which a left flight turns right
    static constexpr float TURN_RIGHT_X = 5.2f; // world x at which a right flight turns left
    static constexpr float DROP_MIN_X = 1.0f;   // no release left of this world x
    static constexpr engine::Vector3 HOME_POSITION{-1, 4, 0};
    static constexpr engine::Vector3 PLAY_POSITION{-1, 6, 0};
    static constexpr engine::Vector3 FLY_OUT_VELOCITY{15, 7.5f, 0}; // units/s while READY
    static constexpr float GAMEOVER_RISE_SPEED = 2.0f;              // units/s
    static constexpr float HEAVY_SAG_TIME = 0.5f;                   // seconds
    static constexpr float CREATE_WAIT = 0.25f; // each of the two waits of making a piece, seconds

    PlayerState GetPlayerState() const { return m_playerState; }
    // Stores the state, then runs its entry (position, animation, the creation sequence).
    void SetPlayerState(PlayerState state);
    PlayerDirection GetPlayerDirection() const { return m_direction; }
    ZibboItem* CurrentZibbo() const { return m_currentZibbo; }
    bool IsTurn() const { return m_isTurn; }
    bool IsCreateZibbo() const { return m_isCreateZibbo; }
    float InitPosY() const { return m_initPosY; }

    // Set in the scene. The prefab makes a piece (an object with ZibboItem) under the given parent.
    ZibboItem* m_currentZibbo = nullptr;
    engine::Prefab m_zibboPf;
    engine::Transform* m_zibboPointTr = nullptr;
    engine::Transform* m_zibboRootTr = nullptr;
    engine::SkeletonAnimation* m_playerSkeleton = nullptr;
    engine::SkeletonAnimation* m_sweatSkeleton = nullptr;
    engine::GameObject* m_createParticleObj = nullptr;
    engine::AnimationCurve m_animationCurve; // sag offset in local y over curve time 0..1

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetPlayerDirection(PlayerDirection direction);
    void OnAnimationComplete(const std::string& animation);
    void CreateZibbo();
    // True when a held piece was released.
    bool DropZibbo();
    void InputProcess();
    // Exactly one touch, begun in this frame, not over a UI element.
    bool TouchAsksRelease() const;
    void UpdateReady();
    void UpdateMove();
    void UpdateGameOver();
    engine::Task CCreateZibbo();

    PlayerState m_playerState = PlayerState::NONE;
    PlayerDirection m_direction = PlayerDirection::NONE;
    engine::Transform* m_tr = nullptr;
    engine::Vector3 m_directionVec{-1, 0, 0};
    float m_initPosY = 0;
    engine::CoroutineHandle m_createZibboSequence;
    bool m_isCreateZibbo = false;
    bool m_isTurn = false;
    bool m_isHeavy = false;
    float m_timer = 0;
};
