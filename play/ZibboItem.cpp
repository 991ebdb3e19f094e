/*
 * Carries a piece from the fox's paws to the stack and, at game over, out of it. Init draws its
 * type and seats it, Drop lets physics have it, and the first valid contact scores it and sets its
 * final mass and damping. The flags set on the way decide what may still happen: m_isGround lets a
 * piece land once, m_isGameOver keeps a fallen piece from being thrown, and m_isRotate spins the
 * picture of a thrown one.
 */
#include "play/ZibboItem.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "play/LandingFeel.h"
#include "play/PlayScene.h"
#include "play/Rounds.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

nlohmann::json PoseFields(ZibboType type, engine::Vector3 p) {
    return {{"type", ToString(type)}, {"x", p.x}, {"y", p.y}};
}
} // namespace

void ZibboItem::Awake() {
    engine::Wiring("ZibboItem")
        .Needs(m_rb2D, "its body (m_rb2D)")
        .Needs(m_sr, "its sprite renderer (m_sr)")
        .Needs(m_collider2D, "its collider (m_collider2D)")
        .Needs(m_spriteTr, "its picture (m_spriteTr)");
}

void ZibboItem::SetZibboType(ZibboType type) {
    m_type = type;
    m_sr->SetSprite(m_zibboSprite[static_cast<std::size_t>(type)]);
    m_rb2D->SetGravityScale(type == ZibboType::HEAVY ? HEAVY_GRAVITY : Config::ZIBBO_BASIC_GRAVITY);
}

// Takes one draw from the round's generator, so an extra or missing call shifts every later draw
// of the round.
void ZibboItem::Init(engine::Transform& parentTr) {
    // The type decides the round: it comes from the round's own generator.
    SetZibboType(engine::Random::RangeInclusive(Rounds::Current().Random(), 0, 9) >= 8 ? ZibboType::HEAVY
                                                                                      : ZibboType::BASIC);
    engine::Transform& tr = GetTransform();
    tr.SetParent(&parentTr);
    m_rb2D->SetCenterOfMass({0.0f, -0.7f});
    tr.SetLocalPosition({0, 0, 0});
    // The rotation (0, 0, |qz|, 1) built from the holder's own turn, read back as an angle about z.
    float qz = std::abs(std::sin(parentTr.LocalRotation() * kDegToRad * 0.5f));
    // A holder turned by 30 or by -30 degrees gives a qz of about 0.259 and a piece turned by
    // about 29 degrees. As qz lies between 0 and 1, the result stays between 0 and 90.
    tr.SetLocalRotation(2.0f * std::atan2(qz, 1.0f) * kRadToDeg);
    tr.SetLocalScale({1, 1, 1});
    m_sr->SetSortingOrder(HELD_SORTING_ORDER);
    m_isGround = false;
}

void ZibboItem::Drop(engine::Transform& parentTr) {
    GetTransform().SetParent(&parentTr, true);
    // The piece falls from rest, whatever velocity the body had while it was carried.
    m_rb2D->SetVelocity({0, 0});
    m_rb2D->SetSimulated(true);
    m_sr->SetSortingOrder(STACK_SORTING_ORDER);
    engine::Trace::Emit("piece_released", PoseFields(m_type, GetTransform().Position()));
    GameManager::Instance().PlaySound(
        m_type == ZibboType::HEAVY ? Sound::HEAVY_ZIBBO_FALL : Sound::ZIBBO_FALL, false);
}

void ZibboItem::Flip(bool isFlip) {
    m_spriteTr->SetLocalScale({isFlip ? -1.0f : 1.0f, 1, 1});
}

void ZibboItem::Update() {
    // Turns only the picture, by a fixed angle per frame; the body's own rotation is left alone.
    if (m_isRotate && m_spriteTr) m_spriteTr->Rotate(SPIN_DEGREES_PER_FRAME);
}

void ZibboItem::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (m_isGround || !collision.gameObject) return;
    const bool onGround = collision.gameObject->CompareTag(Tag::GROUND);
    // Contact with anything else does not use up the landing, so the piece can still score later.
    if (!onGround && !collision.gameObject->CompareTag(Tag::ZIBBO_ITEM)) return;
    m_isGround = true;

    PlayScene& scene = PlayScene::Instance();
    scene.PlusScore();
    if (onGround) scene.BounceGround();
    float y = GetTransform().Position().y;
    // The top only rises: with it at 3.0, a piece landing at 2.4 scores but does not move the
    // camera.
    if (scene.ZibboTopY() < y) {
        scene.SetZibboTopY(y);
        scene.MoveCamera();
    }
    float scale = m_type == ZibboType::HEAVY ? 2.0f : 1.0f;
    m_rb2D->SetMass(Config::ZIBBO_BASIC_MASS * scale);
    m_rb2D->SetDrag(Config::ZIBBO_BASIC_DRAG * scale);
    m_rb2D->SetAngularDrag(Config::ZIBBO_BASIC_ANGULAR_DRAG * scale);
    engine::Trace::Emit(
        "landing", {{"on", collision.gameObject->Tag()}, {"y", y}, {"score", std::to_string(scene.Score())}});
    GameManager::Instance().PlaySound(
        m_type == ZibboType::HEAVY ? Sound::HEAVY_ZIBBO_LANDING : Sound::ZIBBO_LANDING, false);
    LandingFeel::PieceLanded(*this, collision);
}

void ZibboItem::OnTriggerEnter2D(engine::Collider2D& other) {
    const engine::GameObject& zone = other.GetGameObject();
    if (zone.CompareTag(Tag::GAMEOVER_BOX)) {
        m_isGameOver = true;
    } else if (zone.CompareTag(Tag::ZIBBO_FALL_BOX)) {
        // Silent for a piece that the game-over zone has already marked.
        if (!m_isGameOver) GameManager::Instance().PlaySound(Sound::FAIL, false);
    } else {
        return;
    }
    engine::Trace::Emit("zone", {{"tag", zone.Tag()}});
}

void ZibboItem::ZibboGameOver() {
    // Pieces still held or in the air, and those already marked as fallen, are left as they are
    // and take no draws.
    if (!m_isGround || m_isGameOver) return;
    m_isRotate = true;
    // From the round's generator too: the throw comes before the round's score is settled, and
    // a thrown piece (its collider off, its shapes still in the physics' broad phase) changes
    // the order in which Box2D meets the pieces still in play.
    std::mt19937& random = Rounds::Current().Random();
    // Three separate statements keep the order of the draws fixed; C++ does not fix it for the
    // arguments of one call.
    int a = engine::Random::RangeInclusive(random, 3, 5);
    int b = engine::Random::RangeInclusive(random, 3, 8);
    int c = engine::Random::RangeInclusive(random, 0, 1);
    // The push is 180 to 300 sideways and 270 to 720 upward: a = 4, b = 5, c = 1 gives (-240,
    // 450).
    engine::Vector2 force{static_cast<float>(a * 60) * (c == 1 ? -1.0f : 1.0f), static_cast<float>(b * 90)};
    m_rb2D->SetVelocity({0, 0});
    m_rb2D->SetGravityScale(SCATTER_GRAVITY);
    m_rb2D->SetDrag(0);
    m_rb2D->SetAngularDrag(0);
    // Undoes the doubled mass of a heavy piece, so the same force throws both types alike.
    m_rb2D->SetMass(Config::ZIBBO_BASIC_MASS);
    m_rb2D->AddForce(force);
    m_collider2D->SetEnabled(false);
}
