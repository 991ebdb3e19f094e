#pragma once
// A saved-data test starts with an empty persistent data folder of its own and its store, the
// shipped text key and no trace listeners; "restarting" reloads the preference store from disk.
#include "core/EncryptPlayerPrefs.h"
#include "core/GameEnums.h"
#include "engine/core/Trace.h"
#include "engine/storage/PrefStore.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class SavedDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Trace::Reset(); }
    void TearDown() override { engine::Trace::Reset(); }

    // The saved-data encoding over this test's store under its text key.
    EncryptPlayerPrefs Prefs() { return EncryptPlayerPrefs(store, textKey); }
    // What the game would find after a restart: the store as read back from prefs.json.
    void ReloadStore() { store = engine::PrefStore::Open(dir.Path()); }

    static std::string Name(GameDataKey key) { return EncryptPlayerPrefs::PrefName(ToString(key)); }
    // The stored (Base64) text of a key in the current store.
    std::optional<std::string> Stored(GameDataKey key) const { return store.GetString(Name(key)); }
    // The stored text of a key in prefs.json itself.
    std::optional<std::string> OnDisk(GameDataKey key) const {
        return engine::PrefStore(dir / "prefs.json").GetString(Name(key));
    }
    void Store(GameDataKey key, const std::string& base64) {
        store.SetString(Name(key), base64);
        ASSERT_TRUE(store.Save());
    }

    testkit::TempFolder dir;
    engine::PrefStore store = engine::PrefStore::Open(dir.Path());
    std::string textKey{EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY};
};
