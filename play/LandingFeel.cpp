/*
 * Landings noted by the static PieceLanded wait in a queue until LateUpdate, where Show turns each
 * into a squash, dust, and, where earned, a shake, stars and a "+1". The same LateUpdate then
 * advances those effects by the frame's time and picks the pieces' faces. Particles live in three
 * fixed pools built in Awake and are reused, never added to, while squashes are listed only as
 * long as they run.
 */
#include "play/LandingFeel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "play/PlayScene.h"
#include "play/ZibboItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The instance that receives landings. It is cleared only by the object it points to, so the end
// of an older instance cannot detach a newer one.
LandingFeel* g_current = nullptr;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kDust = 0, kStar = 1, kPlusOne = 2;

// Degrees off the nearest right angle: a piece lying on its side is settled, not leaning.
float Lean(float degrees) {
    // Folds the angle into 0..90 and takes the distance to the nearer end: 80 and 100 degrees both
    // give 10, and the largest result is 45.
    float a = std::fmod(std::abs(degrees), 90.0f);
    return std::min(a, 90.0f - a);
}

bool Standing(const ZibboItem* piece) {
    return piece && piece->IsGround() && !piece->IsGameOver() && !piece->IsRotate();
}

} // namespace

LandingFeel::LandingFeel(engine::Camera& camera, std::array<engine::SpritePtr, 2> worriedFaces, int sortingOrder)
    : m_camera(&camera), m_worriedFaces(std::move(worriedFaces)), m_sortingOrder(sortingOrder) {}

LandingFeel::~LandingFeel() {
    if (g_current == this) g_current = nullptr;
}

void LandingFeel::Awake() {
    g_current = this;
    // Twelve puffs cover two heavy landings of six at once. Past that, StartParticle reuses
    // sprites still in flight.
    m_dust = MakePool("dust_puff", 12, m_sortingOrder);
    m_stars = MakePool("spark_star", 6, m_sortingOrder + 1);
    m_plusOnes = MakePool("plus_one", 2, m_sortingOrder + 2);
    for (auto& p : m_dust) p.kind = kDust;
    for (auto& p : m_stars) p.kind = kStar;
    for (auto& p : m_plusOnes) p.kind = kPlusOne;
}

// The camera dies with the scene, so its offset is left alone here (it may be gone already).
void LandingFeel::OnDestroy() {
    if (g_current == this) g_current = nullptr;
}

void LandingFeel::PieceLanded(ZibboItem& piece, const engine::Collision2D& collision) {
    if (!g_current || !collision.gameObject) return;
    ZibboItem* onPiece = collision.gameObject->GetComponent<ZibboItem>();
    g_current->m_landed.push_back({&piece, onPiece, collision.point});
}

std::vector<LandingFeel::Particle> LandingFeel::MakePool(const char* sprite, int count, int order) {
    auto picture = engine::SpriteLibrary::Get(sprite);
    std::vector<Particle> pool(static_cast<std::size_t>(count));
    for (Particle& p : pool) {
        auto& object = engine::GameObject::Create(sprite, &GetTransform());
        p.sr = &object.AddComponent<engine::SpriteRenderer>();
        p.sr->SetSprite(picture);
        p.sr->SetSortingOrder(order);
        // Invisible until first used: UpdateParticles skips a particle whose life is 0, so nothing
        // else would hide it.
        p.sr->SetColor({1, 1, 1, 0});
        p.life = 0;
    }
    return pool;
}

float LandingFeel::Random(float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(m_random);
}

void LandingFeel::LateUpdate() {
    // Shown before the updates below, so a new effect takes its first step, and its sprite its
    // first position, in this same frame.
    for (const Landing& landing : m_landed) Show(landing);
    m_landed.clear();
    float dt = engine::Time::DeltaTime();
    UpdateSquashes(dt);
    UpdateParticles(m_dust, dt);
    UpdateParticles(m_stars, dt);
    UpdateParticles(m_plusOnes, dt);
    UpdateShake(dt);
    UpdateFaces();
}

void LandingFeel::Show(const Landing& landing) {
    ZibboItem& piece = *landing.piece;
    const bool heavy = piece.GetZibboType() == ZibboType::HEAVY;
    // The squash scales the renderer's own object, a child of the sprite the carrier mirrors.
    if (piece.m_sr && &piece.m_sr->GetTransform() != piece.m_spriteTr) {
        // One squash per piece at most: two would write the same transform every frame, so a new
        // landing starts the motion over.
        std::erase_if(m_squashes, [&](const Squash& s) { return s.piece == &piece; });
        m_squashes.push_back({&piece, 0.0f, heavy ? SQUASH_HEAVY : SQUASH_BASIC});
        ++m_stats.squashes;
    }

    // Puffs squeeze out from under both bottom corners and drift outwards.
    const int puffs = heavy ? 6 : 4;
    for (int i = 0; i < puffs; ++i) {
        // Even puffs go left and odd ones right, which gives two a side, or three for a heavy
        // piece.
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        engine::Vector2 velocity{side * Random(0.6f, heavy ? 1.6f : 1.2f), Random(0.2f, 0.6f)};
        // With DUST_SPREAD at 0.6 a puff starts 0.5 to 0.65 units to the side of the contact
        // point.
        engine::Vector2 from{landing.point.x + side * Random(DUST_SPREAD - 0.1f, DUST_SPREAD + 0.05f),
                             landing.point.y + 0.08f};
        StartParticle(m_dust, from, velocity, DUST_TIME * Random(0.8f, 1.1f),
                      (heavy ? 1.35f : 1.1f) * Random(0.85f, 1.15f), Random(-40.0f, 40.0f));
        ++m_stats.puffs;
    }

    if (heavy) {
        // Starts the shake from full strength, even if one is still running; shakes do not add up.
        m_shakeTime = 0;
        ++m_stats.shakes;
    }

    if (IsSquareOnTop(landing)) {
        engine::Vector3 top = piece.GetTransform().Position();
        for (int i = 0; i < 5; ++i) {
            // The five stars fan out over the upper half circle at 18, 54, 90, 126 and 162
            // degrees, each turned by up to about 7 degrees at random.
            float angle = kPi * (0.1f + 0.8f * static_cast<float>(i) / 4.0f) + Random(-0.12f, 0.12f);
            float speed = Random(1.1f, 1.6f);
            StartParticle(m_stars, {top.x, top.y + 0.1f}, {std::cos(angle) * speed, std::sin(angle) * speed},
                          SPARKLE_TIME, Random(0.6f, 0.95f), Random(-360.0f, 360.0f));
        }
        ++m_stats.sparkles;
        // The speed is the rise divided by the lifetime, so the "+1" has climbed exactly
        // PLUS_ONE_RISE when it ends.
        StartParticle(m_plusOnes, {top.x, top.y + 0.35f}, {0, PLUS_ONE_RISE / PLUS_ONE_TIME}, PLUS_ONE_TIME, 0.9f, 0);
        ++m_stats.plusOnes;
    }
}

// Squarely on the top: landed on the highest standing piece, close to its middle.
bool LandingFeel::IsSquareOnTop(const Landing& landing) const {
    if (!landing.onPiece) return false;
    float onY = landing.onPiece->GetTransform().Position().y;
    // A standing piece more than 0.05 above the one landed on means that one was not the top. The
    // landing piece itself is left out, since it normally lies higher and would fail every test.
    if (auto* list = PlayScene::Instance().ZibboItemList())
        for (ZibboItem* other : *list)
            if (other != landing.piece && other != landing.onPiece && Standing(other) &&
                other->GetTransform().Position().y > onY + 0.05f)
                return false;
    float dx = landing.piece->GetTransform().Position().x - landing.onPiece->GetTransform().Position().x;
    // The piece underneath must also lie nearly flat, by the same limit that calms the worried
    // faces.
    return std::abs(dx) <= SQUARE_OFFSET && Lean(landing.onPiece->GetTransform().Rotation()) < WORRY_CALM;
}

void LandingFeel::StartParticle(std::vector<Particle>& pool, engine::Vector2 from, engine::Vector2 velocity,
                                float life, float size, float spin) {
    // A free sprite, or else the one nearest its end.
    auto it = std::max_element(pool.begin(), pool.end(), [](const Particle& a, const Particle& b) {
        // The key is the share of life used up, and 2 for a free sprite, which therefore beats any
        // running one. With none free, a particle at 0.45 of 0.5 s (0.9) is taken before one at
        // 0.1 of 0.5 s (0.2).
        float ra = a.life > 0 ? a.time / a.life : 2.0f, rb = b.life > 0 ? b.time / b.life : 2.0f;
        return ra < rb;
    });
    if (it == pool.end()) return;
    // The sprite and kind stay as the pool set them; only the flight is new.
    it->time = 0, it->life = life, it->from = from, it->velocity = velocity, it->size = size, it->spin = spin;
}

void LandingFeel::UpdateSquashes(float dt) {
    for (Squash& s : m_squashes) {
        s.time += dt;
        // The height below follows a damped cosine. With depth 0.16 it is 0.84 at u = 0, passes 1
        // at u = 0.2, overshoots to about 1.058 at u = 0.4, and is exactly 1 at u = 1.
        float u = std::min(s.time / SQUASH_TIME, 1.0f);
        // Down at once, a springy rebound past the rest height, settled at the end.
        float sy = 1.0f - s.depth * (1.0f - u) * (1.0f - u) * std::cos(2.5f * kPi * u);
        // The width takes up 70 percent of the lost height: sy 0.84 gives sx 1.112, and an
        // overshoot makes the piece slightly narrow.
        float sx = 1.0f + 0.7f * (1.0f - sy);
        engine::Transform& tr = s.piece->m_sr->GetTransform();
        tr.SetLocalScale({sx, sy, 1});
        tr.SetLocalPosition({0, -(1.0f - sy) * PIECE_HEIGHT, 0});
    }
    // Removed only after the step at u = 1 has written scale 1 and offset 0, so the child is never
    // left deformed.
    std::erase_if(m_squashes, [](const Squash& s) { return s.time >= SQUASH_TIME; });
}

void LandingFeel::UpdateParticles(std::vector<Particle>& pool, float dt) {
    for (Particle& p : pool) {
        if (p.life <= 0) continue;
        p.time += dt;
        float u = std::min(p.time / p.life, 1.0f);
        engine::Transform& tr = p.sr->GetTransform();
        float alpha = 1, scale = p.size;
        engine::Vector2 at = p.from;
        if (p.kind == kDust) {
            float out = 1.0f - (1.0f - u) * (1.0f - u); // quick start, slowing in the air
            // The easing starts with slope 2, so the factor 0.5 makes the puff leave at exactly
            // its velocity and slow to a stop. It travels half of velocity times life: speed 1
            // over 0.5 s ends 0.25 units away.
            at = p.from + p.velocity * (p.life * 0.5f * out);
            scale = p.size * (0.5f + 0.6f * out);
            alpha = 0.9f * (1.0f - u);
        } else if (p.kind == kStar) {
            float out = 1.0f - (1.0f - u) * (1.0f - u);
            at = p.from + p.velocity * (p.life * 0.5f * out);
            scale = p.size * (1.0f - 0.7f * u);
            // Fully visible for the first 60 percent of its life, then a straight fade: u = 0.8
            // gives 0.5.
            alpha = u < 0.6f ? 1.0f : (1.0f - u) / 0.4f;
        } else {
            at = p.from + p.velocity * p.time;
            // Pops from 0.6 of its size to 1.15 by u = 0.15, settles back to 1 by u = 0.3 and
            // holds there.
            scale = p.size * (u < 0.15f ? 0.6f + 0.55f * u / 0.15f : 1.15f - 0.15f * std::min((u - 0.15f) / 0.15f, 1.0f));
            alpha = u < 0.6f ? 1.0f : (1.0f - u) / 0.4f;
        }
        tr.SetPosition({at.x, at.y, 0});
        tr.SetLocalScale({scale, scale, 1});
        tr.SetLocalRotation(p.spin * u);
        p.sr->SetColor({1, 1, 1, u >= 1.0f ? 0.0f : alpha});
        // Returns the sprite to the pool. Its alpha was set to 0 just above, so it stays hidden
        // while later updates skip it.
        if (u >= 1.0f) p.life = 0;
    }
}

void LandingFeel::UpdateShake(float dt) {
    if (m_shakeTime >= SHAKE_TIME) return;
    m_shakeTime += dt;
    float u = std::min(m_shakeTime / SHAKE_TIME, 1.0f);
    if (u >= 1.0f) {
        // Written once as the shake ends; without it the view would stay at the last random
        // offset.
        m_camera->SetViewOffset({});
        return;
    }
    // Fades with the square of the time left: halfway through, 0.07 has dropped to 0.0175.
    float amplitude = SHAKE_AMPLITUDE * (1.0f - u) * (1.0f - u);
    m_camera->SetViewOffset({Random(-1.0f, 1.0f) * amplitude, Random(-1.0f, 1.0f) * amplitude});
}

void LandingFeel::UpdateFaces() {
    auto* list = PlayScene::Instance().ZibboItemList();
    if (!list) return;
    float lean = 0;
    for (ZibboItem* piece : *list)
        if (Standing(piece)) lean = std::max(lean, Lean(piece->GetTransform().Rotation()));
    // Two limits keep the faces from flickering around one angle: a lean of 10 degrees keeps a
    // worried tower worried but does not alarm a calm one.
    m_worried = m_worried ? lean > WORRY_CALM : lean > WORRY_TILT;
    if (m_worried) ++m_stats.worriedFrames;
    for (ZibboItem* piece : *list) {
        // A piece that is not standing keeps the face it has.
        if (!Standing(piece) || !piece->m_sr) continue;
        auto type = static_cast<std::size_t>(piece->GetZibboType());
        // Both arrays are indexed by the ZibboType value, so their order must follow the enum.
        const engine::SpritePtr& face = m_worried ? m_worriedFaces[type] : piece->m_zibboSprite[type];
        if (piece->m_sr->GetSprite() != face) piece->m_sr->SetSprite(face);
    }
}
