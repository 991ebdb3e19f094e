// The sprite manifest: which picture, rectangle and pivot each sprite has.
#include "FuzzSupport.h"

#include "engine/render/SpriteLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(fuzz::Scratch() / "data" / "art" / "sprites.json", data, size);
    engine::SpriteLibrary::SetAssetRoot(fuzz::Scratch().string());
    engine::SpriteLibrary::Clear();
    for (const char* name : {"a", "piece", "zibbo_0", ""}) (void)engine::SpriteLibrary::Get(name);
    engine::SpriteLibrary::Clear();
    return 0;
}
