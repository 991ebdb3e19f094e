// prefs.json as found on disk, read by the preference store and the saved values on top of it.
#include "FuzzSupport.h"

#include "core/GameData.h"
#include "engine/storage/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ClearScratch();
    fuzz::Write(fuzz::Scratch() / "prefs.json", data, size);
    engine::PrefStore store = engine::PrefStore::Open(fuzz::Scratch());
    GameData game{EncryptPlayerPrefs(store)};
    (void)game.GetValue(GameDataKey::BEST_SCORE);
    game.SetValue(GameDataKey::BEST_SCORE, "12");
    return 0;
}
