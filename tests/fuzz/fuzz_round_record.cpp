// Round records given to --verify-round (and sent to a board).
#include "FuzzSupport.h"

#include "play/RoundRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = ParseRoundRecord(fuzz::Text(data, size));
    // What is accepted writes out and reads back the same.
    if (auto* record = std::get_if<RoundRecord>(&parsed)) {
        auto again = ParseRoundRecord(RoundRecordLine(*record));
        if (!std::holds_alternative<RoundRecord>(again) || std::get<RoundRecord>(again).dt != record->dt ||
            std::get<RoundRecord>(again).taps != record->taps)
            __builtin_trap();
    }
    return 0;
}
