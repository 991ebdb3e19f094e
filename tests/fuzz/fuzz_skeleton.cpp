// Skeleton animation data.
#include "FuzzSupport.h"

#include "engine/anim/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto skeleton = engine::SkeletonData::Parse(fuzz::Text(data, size), error)) {
        // Looks up each animation by its own key, so the search runs on whatever names the input
        // holds.
        for (const auto& [name, animation] : skeleton->animations) (void)skeleton->FindAnimation(name);
    }
    return 0;
}
