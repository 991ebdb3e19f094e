#pragma once
// The feel of a landing, drawn only: a piece squashes and settles as it lands, dust puffs out at
// the contact, a heavy landing shakes the drawn view a little, a piece set squarely on the top
// sparkles and sends up a "+1", and the pieces look worried while the tower leans.
//
// None of it touches the round: it reads the pieces and the camera, scales the child of a
// piece's sprite that holds its renderer (the carrier mirrors the sprite itself), swaps the
// drawn face, moves the camera's view offset (never its transform), and draws its jitter from a
// generator of its own, never the game's shared one. The play world builds it only when frames
// are drawn. It holds the round's pieces by pointer: they live as long as the play scene, as it
// does. Main thread only; runs on scaled time, so a pause freezes it.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

#include <array>
#include <random>
#include <vector>

namespace engine {
class Camera;
struct Collision2D;
class SpriteRenderer;
} // namespace engine
class ZibboItem;

class LandingFeel : public engine::Component {
public:
    static constexpr float SQUASH_TIME = 0.34f;    // seconds of squash and wobble
    static constexpr float SQUASH_BASIC = 0.16f;   // height given up at the deepest point
    static constexpr float SQUASH_HEAVY = 0.24f;
    static constexpr float PIECE_HEIGHT = 1.0f;    // the squash keeps the piece's bottom edge in place
    static constexpr float DUST_TIME = 0.5f;
    static constexpr float DUST_SPREAD = 0.6f;   // puffs start this far either side of the contact
    static constexpr float SHAKE_TIME = 0.28f;
    static constexpr float SHAKE_AMPLITUDE = 0.07f; // world units
    static constexpr float SQUARE_OFFSET = 0.1f;    // at most this far off the top piece's centre
    static constexpr float SPARKLE_TIME = 0.55f;
    static constexpr float PLUS_ONE_TIME = 0.9f;
    static constexpr float PLUS_ONE_RISE = 0.9f;
    // A tower leaning this far (degrees off the nearest right angle) worries its pieces; they
    // calm down below WORRY_CALM.
    static constexpr float WORRY_TILT = 12.0f;
    static constexpr float WORRY_CALM = 7.0f;

    // What has been shown so far (tests and tools).
    struct Stats {
        int squashes = 0, puffs = 0, shakes = 0, sparkles = 0, plusOnes = 0, worriedFrames = 0;
    };

    // `worriedFaces`: the worried pictures of the piece types, indexed by the ZibboType value.
    LandingFeel(engine::Camera& camera, std::array<engine::SpritePtr, 2> worriedFaces, int sortingOrder);
    ~LandingFeel() override;

    // Called by a piece on its landing (inside the physics callback): only noted here, shown on
    // the next LateUpdate. Does nothing when no LandingFeel exists.
    static void PieceLanded(ZibboItem& piece, const engine::Collision2D& collision);

    const Stats& GetStats() const { return m_stats; }
    bool IsWorried() const { return m_worried; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Landing {
        ZibboItem* piece;
        ZibboItem* onPiece; // the piece landed on, null for the ground
        engine::Vector2 point;
    };
    struct Squash {
        ZibboItem* piece;
        float time, depth;
    };
    // One pooled sprite flying on its own for a while.
    struct Particle {
        engine::SpriteRenderer* sr = nullptr;
        float time = 0, life = 0;
        engine::Vector2 from, velocity;
        float size = 1, spin = 0;
        int kind = 0;
    };

    void Show(const Landing& landing);
    bool IsSquareOnTop(const Landing& landing) const;
    void StartParticle(std::vector<Particle>& pool, engine::Vector2 from, engine::Vector2 velocity,
                       float life, float size, float spin);
    void UpdateSquashes(float dt);
    void UpdateParticles(std::vector<Particle>& pool, float dt);
    void UpdateShake(float dt);
    void UpdateFaces();
    float Random(float a, float b);
    std::vector<Particle> MakePool(const char* sprite, int count, int order);

    engine::Camera* m_camera;
    std::array<engine::SpritePtr, 2> m_worriedFaces;
    int m_sortingOrder;
    std::minstd_rand m_random{0x2a17u}; // effects only: the game's shared generator stays untouched
    std::vector<Landing> m_landed;
    std::vector<Squash> m_squashes;
    std::vector<Particle> m_dust, m_stars, m_plusOnes;
    float m_shakeTime = SHAKE_TIME; // >= SHAKE_TIME: still
    bool m_worried = false;
    Stats m_stats;
};
