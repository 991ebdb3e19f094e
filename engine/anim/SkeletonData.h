#pragma once
// A cut-out skeleton and its named animations, read from a JSON file (data/anim/*.json): bones
// with a setup pose, slots drawing a sprite on a bone, and keyframed bone and slot tracks. The
// files describe their own format in their "_format" field. Loaded once per path and shared.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1; // index into bones; parents come first
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string sprite; // empty: draws nothing
    float alpha = 1;
};

// Keys of one value track, linearly interpolated; a step track holds each key until the next.
struct FloatTrack {
    std::vector<float> times;
    std::vector<float> values; // `width` values per key
    int width = 1;
    // Writes `width` values at time t into out.
    void Sample(float t, float* out) const;
    bool Empty() const { return times.empty(); }
};

struct BoneTimeline {
    int bone = 0;
    FloatTrack rotate{{}, {}, 1}, translate{{}, {}, 2}, scale{{}, {}, 2};
};

struct SlotTimeline {
    int slot = 0;
    std::vector<std::pair<float, std::string>> sprite; // step keys
    FloatTrack alpha{{}, {}, 1};
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<std::pair<float, std::string>> events;
};

class SkeletonData {
public:
    // Reads a skeleton file; null (and a log line) when it is missing or malformed. Loaded once
    // per path for each App (without an App, every call reads the file).
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    // Parses the JSON text; `error` says what is wrong when it fails.
    static std::shared_ptr<const SkeletonData> Parse(const std::string& text, std::string& error);

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::unordered_map<std::string, AnimationData> animations;

    const AnimationData* FindAnimation(const std::string& name) const;
    int FindBone(const std::string& name) const;
};

} // namespace engine
