// Scripted input given with --input.
#include "FuzzSupport.h"

#include "runner/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ParseInputScript(fuzz::Text(data, size));
    return 0;
}
