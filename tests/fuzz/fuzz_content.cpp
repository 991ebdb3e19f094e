// The content server's documents (ourgames.json and GameBanner.json) as they arrive.
#include "FuzzSupport.h"

#include "services/ContentJson.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)OurgameJsonArray::Parse(text);
    (void)GameBannerJsonArray::Parse(text);
    return 0;
}
