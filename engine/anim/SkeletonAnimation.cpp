/*
 * Builds bone objects and slot renderers from shared skeleton data, then poses them from one
 * clock, m_time. SetAnimation picks the animation and rewinds the clock, Advance moves it and
 * calls the listeners, and ApplyPose turns it into transforms, sprites and colours. Building
 * happens once, in Awake or earlier if a bone or an animation is asked for first. Once built,
 * m_bones and m_slots run parallel to the lists in the data, so an index from the data fits them
 * too.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data, int baseSortingOrder)
    : m_data(std::move(data)), m_baseOrder(baseSortingOrder) {}

void SkeletonAnimation::Awake() { EnsureBuilt(); }

void SkeletonAnimation::EnsureBuilt() {
    if (m_built || !m_data) return;
    m_built = true;
    for (const BoneData& b : m_data->bones) {
        Transform* parent = b.parent >= 0 ? m_bones[static_cast<std::size_t>(b.parent)] : &GetTransform();
        m_bones.push_back(&GameObject::Create(b.name, parent).GetTransform());
    }
    for (std::size_t i = 0; i < m_data->slots.size(); ++i) {
        const SlotData& s = m_data->slots[i];
        auto& object = GameObject::Create("slot_" + s.name, m_bones[static_cast<std::size_t>(s.bone)]);
        auto& sr = object.AddComponent<SpriteRenderer>();
        sr.SetSortingOrder(m_baseOrder + static_cast<int>(i));
        m_slots.push_back(&sr);
        m_slotSprite.emplace_back("\x01"); // forces the first assignment
    }
    ApplyPose();
}

Transform* SkeletonAnimation::FindBone(const std::string& name) {
    EnsureBuilt();
    if (!m_data) return nullptr;
    int i = m_data->FindBone(name);
    return i < 0 ? nullptr : m_bones[static_cast<std::size_t>(i)];
}

// Before the build ApplyPose returns at once, but the colour is kept and the pose applied at the
// end of EnsureBuilt uses it.
void SkeletonAnimation::SetColor(Color color) {
    m_color = color;
    ApplyPose();
}

void SkeletonAnimation::SetAnimation(int /*track*/, const std::string& name, bool loop) {
    if (!m_data) return;
    const AnimationData* anim = m_data->FindAnimation(name);
    if (!anim) {
        Log::Warning("no animation named " + name);
        return;
    }
    if (anim == m_current && loop && m_loop && !m_finished) return;
    m_current = anim;
    m_loop = loop;
    m_finished = false;
    m_time = 0;
    EnsureBuilt();
    ApplyPose();
}

void SkeletonAnimation::Update() { Advance(Time::DeltaTime()); }

void SkeletonAnimation::Advance(float seconds) {
    if (!m_current || m_finished || seconds <= 0) return;
    // An event handler may call SetAnimation, which replaces m_current and sets m_time to 0. The
    // local pointer keeps the loop below on the old list, and the zero time stops its remaining
    // events from firing.
    const AnimationData* anim = m_current;
    float before = m_time;
    m_time += seconds;
    for (auto& [t, ev] : anim->events)
        if (t > before && t <= m_time)
            for (auto& h : std::vector<EventHandler>(m_events)) h(anim->name, ev);
    if (m_time >= anim->duration) {
        // The remainder carries over: with a duration of 2, a clock at 2.2 goes on from 0.2. A
        // play-once animation is held at its duration instead, so its last pose stays.
        if (m_loop) m_time = std::fmod(m_time, anim->duration);
        else m_time = anim->duration, m_finished = true;
        ApplyPose();
        // A handler may start another animation; it then owns the pose.
        auto handlers = m_complete;
        for (auto& h : handlers) h(anim->name);
        return;
    }
    ApplyPose();
}

// Starts from the setup values each time and lays the animation's tracks over them, so nothing
// lingers from an earlier animation that moved other bones or slots.
void SkeletonAnimation::ApplyPose() {
    if (!m_built || !m_data) return;
    const auto& bones = m_data->bones;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = bones[i];
        Transform& t = *m_bones[i];
        t.SetLocalPosition({b.x, b.y, 0});
        t.SetLocalRotation(b.rotation);
        t.SetLocalScale({b.scaleX, b.scaleY, 1});
    }
    std::vector<float> alpha(m_data->slots.size());
    std::vector<const std::string*> sprite(m_data->slots.size());
    for (std::size_t i = 0; i < m_data->slots.size(); ++i) {
        alpha[i] = m_data->slots[i].alpha;
        sprite[i] = &m_data->slots[i].sprite;
    }
    if (m_current) {
        for (const BoneTimeline& tl : m_current->bones) {
            const BoneData& b = bones[static_cast<std::size_t>(tl.bone)];
            Transform& t = *m_bones[static_cast<std::size_t>(tl.bone)];
            float v[2];
            // Rotation and translation keys are offsets from the setup pose, while scale keys
            // multiply it: a setup scale of 2 with a key of 0.5 gives 1.
            if (!tl.rotate.Empty()) tl.rotate.Sample(m_time, v), t.SetLocalRotation(b.rotation + v[0]);
            if (!tl.translate.Empty()) tl.translate.Sample(m_time, v), t.SetLocalPosition({b.x + v[0], b.y + v[1], 0});
            if (!tl.scale.Empty()) tl.scale.Sample(m_time, v), t.SetLocalScale({b.scaleX * v[0], b.scaleY * v[1], 1});
        }
        for (const SlotTimeline& tl : m_current->slots) {
            auto s = static_cast<std::size_t>(tl.slot);
            if (!tl.alpha.Empty()) tl.alpha.Sample(m_time, &alpha[s]);
            // The last listed key that is due wins, and the first also covers the time before it:
            // with A at 0.5 and B at 1, time 0.2 shows A and time 1 shows B.
            for (auto& [t, name] : tl.sprite)
                if (t <= m_time || &name == &tl.sprite.front().second) sprite[s] = &name;
        }
    }
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slotSprite[i] != *sprite[i]) {
            m_slotSprite[i] = *sprite[i];
            m_slots[i]->SetSprite(sprite[i]->empty() ? nullptr : SpriteLibrary::Get(*sprite[i]));
        }
        m_slots[i]->SetColor({m_color.r, m_color.g, m_color.b, m_color.a * alpha[i]});
    }
}

} // namespace engine
