/*
 * Turns skeleton JSON into a SkeletonData and samples its tracks. Load looks in the current App's
 * cache, reads the file on a miss and passes the text to Parse, which reads bones, then slots,
 * then animations, because the later ones refer to the earlier by name. Parse replaces those names
 * with indices into the bone and slot lists, so posing needs no search by name. Bad input ends
 * Parse with an error text and a null result, not a half-filled skeleton.
 */
#include "engine/anim/SkeletonData.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace engine {
namespace {

using nlohmann::json;

// Splits each key into its time and its values: with width 2, the key [0.5, 10, -4] adds 0.5 to
// times and 10 and -4 to values. Sample depends on this packing and on the time order checked
// here. Equal times are accepted and make the value jump.
void ReadTrack(const json& keys, FloatTrack& track, const std::string& where) {
    if (!keys.is_array()) throw std::runtime_error(where + ": keys must be an array");
    float last = -1;
    for (const json& key : keys) {
        if (!key.is_array() || key.size() != static_cast<std::size_t>(track.width) + 1)
            throw std::runtime_error(where + ": each key needs a time and " + std::to_string(track.width) + " value(s)");
        float t = key[0].get<float>();
        if (t < last) throw std::runtime_error(where + ": keys must be sorted by time");
        last = t;
        track.times.push_back(t);
        for (int i = 0; i < track.width; ++i) track.values.push_back(key[static_cast<std::size_t>(i) + 1].get<float>());
    }
}

// A null name becomes an empty string, which as a sprite key makes the slot draw nothing. Sprite
// keys have to be listed by time, because ApplyPose takes the last listed one that is due. Events
// are tested one by one, so their order only sets the order of the calls.
std::vector<std::pair<float, std::string>> ReadSteps(const json& keys, const std::string& where) {
    std::vector<std::pair<float, std::string>> out;
    if (!keys.is_array()) throw std::runtime_error(where + ": keys must be an array");
    for (const json& key : keys) {
        if (!key.is_array() || key.size() != 2) throw std::runtime_error(where + ": each key is [time, name]");
        out.emplace_back(key[0].get<float>(), key[1].is_null() ? std::string() : key[1].get<std::string>());
    }
    return out;
}

} // namespace

// Holds the first key's values before it and the last key's values after it. An empty track leaves
// `out` unwritten, so ApplyPose tests Empty first.
void FloatTrack::Sample(float t, float* out) const {
    std::size_t n = times.size();
    auto w = static_cast<std::size_t>(width);
    if (n == 0) return;
    if (t <= times.front() || n == 1) {
        std::copy_n(values.begin(), w, out);
        return;
    }
    if (t >= times.back()) {
        std::copy_n(values.begin() + static_cast<long>((n - 1) * w), w, out);
        return;
    }
    // Finds the first key later than t; the returns above keep i between 1 and n - 1. With times
    // 0, 1, 3 and t = 2, i is 2 and f is (2 - 1) / (3 - 1) = 0.5, halfway between the keys at 1
    // and 3.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    float t0 = times[i - 1], t1 = times[i];
    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
    for (std::size_t k = 0; k < w; ++k) {
        float a = values[(i - 1) * w + k], b = values[i * w + k];
        out[k] = a + (b - a) * f;
    }
}

// The pointer leads into this object's own map, so it is valid only while the SkeletonData lives;
// SkeletonAnimation keeps a shared reference for that reason.
const AnimationData* SkeletonData::FindAnimation(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}

int SkeletonData::FindBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text, std::string& error) {
    std::string problem;
    std::optional<json> parsed = JsonInput::Parse(text, {Files::kDefaultMaxBytes, 64}, problem);
    if (!parsed || !parsed->is_object()) {
        error = parsed ? "not a JSON object" : problem;
        return nullptr;
    }
    const json& j = *parsed;
    auto data = std::make_shared<SkeletonData>();
    try {
        std::map<std::string, int> boneIndex, slotIndex;
        for (const json& b : j.at("bones")) {
            BoneData bone;
            bone.name = b.at("name").get<std::string>();
            // Only bones already read are in boneIndex, so a parent's index is smaller than its
            // child's. EnsureBuilt counts on that when it takes the parent's object from those
            // built so far.
            if (b.contains("parent") && !b["parent"].is_null()) {
                auto it = boneIndex.find(b["parent"].get<std::string>());
                if (it == boneIndex.end()) throw std::runtime_error("bone " + bone.name + ": its parent must come first");
                bone.parent = it->second;
            }
            bone.x = b.value("x", 0.0f);
            bone.y = b.value("y", 0.0f);
            bone.rotation = b.value("rotation", 0.0f);
            bone.scaleX = b.value("scaleX", 1.0f);
            bone.scaleY = b.value("scaleY", 1.0f);
            boneIndex[bone.name] = static_cast<int>(data->bones.size());
            data->bones.push_back(bone);
        }
        for (const json& s : j.at("slots")) {
            SlotData slot;
            slot.name = s.at("name").get<std::string>();
            auto it = boneIndex.find(s.at("bone").get<std::string>());
            if (it == boneIndex.end()) throw std::runtime_error("slot " + slot.name + ": unknown bone");
            slot.bone = it->second;
            if (s.contains("sprite") && !s["sprite"].is_null()) slot.sprite = s["sprite"].get<std::string>();
            slot.alpha = s.value("alpha", 1.0f);
            // The place in the file becomes the slot's index, and with it the drawing order in
            // SkeletonAnimation.
            slotIndex[slot.name] = static_cast<int>(data->slots.size());
            data->slots.push_back(slot);
        }
        for (auto& [name, a] : j.at("animations").items()) {
            AnimationData anim;
            anim.name = name;
            anim.duration = a.at("duration").get<float>();
            // Advance wraps a looped clock with fmod by the duration, which gives no usable time
            // for 0.
            if (!(anim.duration > 0)) throw std::runtime_error("animation " + name + ": duration must be > 0");
            if (a.contains("bones"))
                for (auto& [boneName, tracks] : a["bones"].items()) {
                    auto it = boneIndex.find(boneName);
                    if (it == boneIndex.end()) throw std::runtime_error("animation " + name + ": unknown bone " + boneName);
                    BoneTimeline tl;
                    tl.bone = it->second;
                    std::string where = name + "/" + boneName;
                    if (tracks.contains("rotate")) ReadTrack(tracks["rotate"], tl.rotate, where);
                    if (tracks.contains("translate")) ReadTrack(tracks["translate"], tl.translate, where);
                    if (tracks.contains("scale")) ReadTrack(tracks["scale"], tl.scale, where);
                    anim.bones.push_back(std::move(tl));
                }
            if (a.contains("slots"))
                for (auto& [slotName, tracks] : a["slots"].items()) {
                    auto it = slotIndex.find(slotName);
                    if (it == slotIndex.end()) throw std::runtime_error("animation " + name + ": unknown slot " + slotName);
                    SlotTimeline tl;
                    tl.slot = it->second;
                    std::string where = name + "/" + slotName;
                    if (tracks.contains("sprite")) tl.sprite = ReadSteps(tracks["sprite"], where);
                    if (tracks.contains("alpha")) ReadTrack(tracks["alpha"], tl.alpha, where);
                    anim.slots.push_back(std::move(tl));
                }
            if (a.contains("events")) anim.events = ReadSteps(a["events"], name + "/events");
            data->animations.emplace(name, std::move(anim));
        }
    } catch (const std::exception& e) {
        // Errors thrown by the JSON library, such as for a missing required field or a wrong type,
        // end up here along with those thrown above.
        error = e.what();
        return nullptr;
    }
    return data;
}

namespace {
// The skeletons an App has loaded, by path: every scene of that App shares them.
struct SkeletonCache {
    std::map<std::string, std::shared_ptr<const SkeletonData>> byPath;
};
} // namespace

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    App* app = App::CurrentOrNull();
    auto* cache = app ? &app->Get<SkeletonCache>().byPath : nullptr;
    if (cache)
        if (auto it = cache->find(path); it != cache->end()) return it->second;
    auto text = Files::ReadAll(path);
    if (!text) {
        Log::Error("cannot read the skeleton " + path);
        return nullptr;
    }
    std::string error;
    auto data = Parse(*text, error);
    if (!data) {
        Log::Error("the skeleton " + path + " is malformed: " + error);
        return nullptr;
    }
    // Reached only with a good skeleton, so a path that failed is read again on the next call.
    if (cache) (*cache)[path] = data;
    return data;
}

} // namespace engine
