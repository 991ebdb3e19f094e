/*
 * Builds a fixed set of star and puff sprites once and replays them by time. OnEnable sets the
 * clock to zero, Update advances it, and Pose works out the whole look from that time alone, so a
 * replay needs no other reset.
 */
#include "play/SparkBurst.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <numbers>

void SparkBurst::Awake() {
    const int count = STAR_COUNT + PUFF_COUNT;
    auto star = engine::SpriteLibrary::Get("spark_star");
    auto puff = engine::SpriteLibrary::Get("spark_puff");
    for (int i = 0; i < count; ++i) {
        bool isStar = i < STAR_COUNT;
        auto& object = engine::GameObject::Create(isStar ? "Star" : "Puff", &GetTransform());
        auto& sr = object.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(isStar ? star : puff);
        // Puffs behind the stars.
        sr.SetSortingOrder(m_sortingOrder + (isStar ? 1 : 0));
        // Stars on an even ring, puffs on the gaps between them, with fixed small variations.
        int n = isStar ? STAR_COUNT : PUFF_COUNT;
        int k = isStar ? i : i - STAR_COUNT;
        // Stars stand at 15, 75, 135 degrees and so on, puffs at 54, 126, 198 and so on.
        float angle = (static_cast<float>(k) + (isStar ? 0.25f : 0.75f)) / static_cast<float>(n) * 2.0f *
                      std::numbers::pi_v<float>;
        // Runs 0, 0.5, 1, 0.25, 0.75 and repeats, so neighbours differ without a random draw.
        float wobble = static_cast<float>((i * 7) % 5) / 4.0f; // 0..1
        Spark s;
        s.sr = &sr;
        s.direction = {std::cos(angle), std::sin(angle)};
        s.distance = isStar ? 0.85f + 0.3f * wobble : 0.5f + 0.2f * wobble;
        s.size = isStar ? 0.8f + 0.4f * wobble : 1.0f + 0.3f * wobble;
        s.spin = isStar ? 180.0f * (k % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
        m_sparks.push_back(s);
    }
    // The end pose has alpha 0, which hides the new sparks until OnEnable starts a burst.
    Pose(LIFETIME);
}

void SparkBurst::OnEnable() {
    m_time = 0;
    Pose(0);
}

void SparkBurst::Update() {
    if (m_time >= LIFETIME) return;
    m_time += engine::Time::DeltaTime();
    Pose(m_time);
}

void SparkBurst::Pose(float t) {
    // The last step may pass LIFETIME; the clamp keeps it on the end pose.
    float u = std::min(t / LIFETIME, 1.0f);
    float out = 1.0f - (1.0f - u) * (1.0f - u); // fast start, gentle stop
    // Opaque for the first 60 percent, then a straight fade: u = 0.8 gives 0.5.
    float alpha = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
    for (const Spark& s : m_sparks) {
        engine::Transform& tr = s.sr->GetTransform();
        tr.SetLocalPosition({s.direction.x * s.distance * out, s.direction.y * s.distance * out, 0});
        float scale = s.size * (0.4f + 0.6f * (1.0f - u));
        tr.SetLocalScale({scale, scale, 1});
        tr.SetLocalRotation(s.spin * u);
        s.sr->SetColor({1, 1, 1, u >= 1.0f ? 0.0f : alpha});
    }
}
