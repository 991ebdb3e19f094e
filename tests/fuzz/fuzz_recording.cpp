// Record files given with --replay.
#include "FuzzSupport.h"

#include "runner/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ParseRecording(fuzz::Text(data, size));
    return 0;
}
