/*
 * Keeps one analytics object for the whole process in a function-local slot, and names the
 * dependency states as text. Current fills the slot on first use unless an object has been
 * installed. The madeHere flag records which of the two happened, so ReleaseDefault frees only
 * what Current built.
 */
#include "engine/sdk/Analytics.h"

#include "engine/platform/Paths.h"
#include "engine/sdk/AnalyticsDesktop.h"

#include <filesystem>

namespace engine {

namespace {

struct Slot {
    std::unique_ptr<Analytics> sdk;
    bool madeHere = false;
    std::string file = "analytics.jsonl";
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}

} // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

// The file name is read only while building, so SetDefaultFile does not move an SDK that already
// exists. A bound of 0 leaves the file unlimited.
Analytics& Analytics::Current() {
    auto& slot = TheSlot();
    if (!slot.sdk) {
#ifdef __EMSCRIPTEN__
        constexpr std::size_t kBound = AnalyticsDesktop::kPageMaxFileBytes;
#else
        constexpr std::size_t kBound = 0;
#endif
        slot.sdk = std::make_unique<AnalyticsDesktop>(Paths::PersistentDataPath(), slot.file, kBound);
        slot.madeHere = true;
    }
    return *slot.sdk;
}

// Destroys the SDK held before, so references to it from Current end here. After a null, the next
// Current builds the default.
void Analytics::Install(std::unique_ptr<Analytics> sdk) {
    auto& slot = TheSlot();
    slot.sdk = std::move(sdk);
    slot.madeHere = false;
}

void Analytics::ReleaseDefault() {
    auto& slot = TheSlot();
    if (slot.madeHere) {
        slot.sdk.reset();
        slot.madeHere = false;
    }
}

void Analytics::SetDefaultFile(std::string relative) {
    TheSlot().file = std::move(relative);
}
const std::string& Analytics::DefaultFile() {
    return TheSlot().file;
}

} // namespace engine
