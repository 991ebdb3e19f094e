#pragma once
// One stack piece: a sprite child on a physics body with a polygon collider. The carrier creates
// it from the piece template, seats it with Init, mirrors it with Flip and releases it with Drop;
// from then on physics moves it. Its first touch of the ground or of another piece lands it
// (one point, maybe a ground bounce and a camera rise) and damps it; trigger zones below the
// stack mark a piece that fell away. At game over landed pieces are thrown out with a spin.
// Main thread only; contact and trigger events come from the physics step.
#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

#include <array>

namespace engine {
class PolygonCollider2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
} // namespace engine

class ZibboItem : public engine::Component {
public:
    static constexpr float HEAVY_GRAVITY = 10.0f;
    static constexpr float SCATTER_GRAVITY = 1.0f;
    static constexpr float SPIN_DEGREES_PER_FRAME = 5.0f;
    // Drawing order of a piece on the stack, and of the one held under the fox (behind its paws).
    static constexpr int STACK_SORTING_ORDER = 0;
    static constexpr int HELD_SORTING_ORDER = 10;

    ZibboType GetZibboType() const { return m_type; }
    // Shows the type's sprite and sets the gravity scale (10 heavy, 5 basic).
    void SetZibboType(ZibboType type);

    // Draws the type (two in ten heavy) and seats the piece at `parentTr`, the carrier's holder.
    void Init(engine::Transform& parentTr);
    // Re-parents under the stack root keeping the world pose and hands the body to physics.
    void Drop(engine::Transform& parentTr);
    // Mirrors the drawing only; the collider keeps its shape.
    void Flip(bool isFlip);
    // Game over: a landed piece that did not fall into the fall zone is thrown out of the scene.
    void ZibboGameOver();

    bool IsGround() const { return m_isGround; }
    bool IsGameOver() const { return m_isGameOver; }
    bool IsRotate() const { return m_isRotate; }

    // Set in the template.
    engine::Rigidbody2D* m_rb2D = nullptr;
    engine::SpriteRenderer* m_sr = nullptr;
    std::array<engine::SpritePtr, 2> m_zibboSprite; // indexed by the ZibboType value
    engine::PolygonCollider2D* m_collider2D = nullptr;
    engine::Transform* m_spriteTr = nullptr;

protected:
    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    bool m_isGameOver = false;
    bool m_isGround = false;
    bool m_isRotate = false;
    ZibboType m_type = ZibboType::BASIC;
};
