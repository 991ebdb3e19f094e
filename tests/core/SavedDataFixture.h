#pragma once
// A saved-data test starts with an empty persistent data folder of its own, the shipped text key
// and no trace listeners; "restarting" reloads the preference store from disk.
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
    void SetUp() override {
        engine::Trace::Reset();
        EncryptPlayerPrefs::SetTextKey(std::string(EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY));
        engine::PrefStore::Open(dir.Path());
    }
    void TearDown() override {
        engine::Trace::Reset();
        EncryptPlayerPrefs::SetTextKey(std::string(EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY));
        // Later tests must not write into this folder once it is gone.
        engine::PrefStore::Current() = engine::PrefStore();
    }

    // What the game would find after a restart: the store as read back from prefs.json.
    void ReloadStore() const { engine::PrefStore::Open(dir.Path()); }

    static std::string Name(GameDataKey key) { return EncryptPlayerPrefs::PrefName(ToString(key)); }
    // The stored (Base64) text of a key in the current store.
    static std::optional<std::string> Stored(GameDataKey key) {
        return engine::PrefStore::Current().GetString(Name(key));
    }
    // The stored text of a key in prefs.json itself.
    std::optional<std::string> OnDisk(GameDataKey key) const {
        return engine::PrefStore(dir / "prefs.json").GetString(Name(key));
    }
    static void Store(GameDataKey key, const std::string& base64) {
        auto& store = engine::PrefStore::Current();
        store.SetString(Name(key), base64);
        ASSERT_TRUE(store.Save());
    }

    testkit::TempFolder dir;
};
