#pragma once
// Plays named animations of a cut-out skeleton on its object. The skeleton's bones become child
// objects (so other objects can hang from a bone) and each slot draws its sprite through a
// SpriteRenderer whose sorting order is the skeleton's base order plus the slot's index.
// Animations advance with scaled time, so they stand still while the game is paused.
#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SpriteRenderer;
class Transform;

class SkeletonAnimation : public Component {
public:
    using CompleteHandler = std::function<void(const std::string& animation)>;
    using EventHandler = std::function<void(const std::string& animation, const std::string& event)>;

    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data, int baseSortingOrder = 0);

    // Plays `name` on track 0 (the only track). A looped animation asked for again while it plays
    // looped keeps running; anything else starts from its beginning. Unknown names are logged.
    void SetAnimation(int track, const std::string& name, bool loop);
    const std::string& CurrentAnimation() const { return m_current ? m_current->name : m_none; }
    bool IsLooping() const { return m_loop; }
    float TrackTime() const { return m_time; }

    // Called at the end of a play-once animation and at the end of each loop, with its name.
    void AddCompleteListener(CompleteHandler handler) { m_complete.push_back(std::move(handler)); }
    void AddEventListener(EventHandler handler) { m_events.push_back(std::move(handler)); }

    // The object of a bone (built on first use), or null for an unknown name.
    Transform* FindBone(const std::string& name);
    // Tints every slot (alpha multiplies the slots' own alpha).
    void SetColor(Color color);
    // Advances by `seconds` (Update does this with the frame time); public for tests and tools.
    void Advance(float seconds);

protected:
    void Awake() override;
    void Update() override;

private:
    void EnsureBuilt();
    void ApplyPose();

    std::shared_ptr<const SkeletonData> m_data;
    int m_baseOrder;
    bool m_built = false;
    std::vector<Transform*> m_bones;
    std::vector<SpriteRenderer*> m_slots;
    std::vector<std::string> m_slotSprite; // what each slot shows now
    const AnimationData* m_current = nullptr;
    bool m_loop = false;
    bool m_finished = false;
    float m_time = 0;
    Color m_color = Color::White();
    std::vector<CompleteHandler> m_complete;
    std::vector<EventHandler> m_events;
    std::string m_none;
};

} // namespace engine
