#pragma once
// The little burst of stars and puffs that shows where the fox's next piece appears. Each time
// its object is activated the sparks fly out from its origin, shrink and fade over LIFETIME
// seconds of scaled time; then nothing shows until it is activated again. Visual only: it draws
// nothing from the game's shared random generator. Main thread only.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}

class SparkBurst : public engine::Component {
public:
    static constexpr float LIFETIME = 0.45f; // seconds
    static constexpr int STAR_COUNT = 6, PUFF_COUNT = 5;

    explicit SparkBurst(int sortingOrder) : m_sortingOrder(sortingOrder) {}

    bool Playing() const { return m_time < LIFETIME; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Spark {
        engine::SpriteRenderer* sr = nullptr;
        engine::Vector2 direction;
        float distance = 0; // units travelled over the lifetime
        float size = 1;
        float spin = 0; // degrees over the lifetime
    };
    void Pose(float t);

    int m_sortingOrder;
    std::vector<Spark> m_sparks;
    float m_time = LIFETIME;
};
