// settings.json given with --settings or found in the configuration folder.
#include "FuzzSupport.h"

#include "core/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::Scratch() / "settings.json";
    fuzz::Write(file, data, size);
    std::string error;
    (void)GameSettings::Load(file.string(), error);
    return 0;
}
