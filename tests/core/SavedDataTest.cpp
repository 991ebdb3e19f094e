/*
 * Plays out start-up, writes, restarts and damaged storage through GameData, comparing the cached
 * text from GetValue with the entry in the store in memory (Stored) and in prefs.json (OnDisk). A
 * restart is ReloadStore followed by a new GameData, in that order, because constructing GameData
 * reads both entries and at once writes them back. Evidence about a damaged entry is therefore
 * taken before that construction. Prefs() builds a new encoder over the same store, so its writes
 * and deletes show up in the fixture's other views.
 */
#include "core/GameData.h"

#include "engine/storage/Files.h"
#include "SavedDataFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

using testkit::DiskFull;
using testkit::TempFolder;

TEST_F(SavedDataTest, FirstRunStoresTheDefaults) {
    GameData game(Prefs());
    EXPECT_EQ(game.GetValue(GameDataKey::SETTING_SOUND), "1");
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "0");
    for (const GameDataKey key : {GameDataKey::SETTING_SOUND, GameDataKey::BEST_SCORE}) {
        SCOPED_TRACE(ToString(key));
        const auto text = OnDisk(key);
        ASSERT_TRUE(text);
        // A one-character value is padded to one 8-byte block, and 8 bytes make 12 Base64
        // characters with exactly one '=' at the end. Two would mean only 7 bytes.
        EXPECT_EQ(text->size(), 12u);
        EXPECT_EQ(text->back(), '=');
        EXPECT_NE((*text)[10], '=');
    }
    // The start-up save adds no entry beyond the two keys.
    EXPECT_EQ(store.Entries().size(), 2u);
}

// The encoding has no random part, so a value can be recognised by its stored text. Other tests
// here depend on that when they compare with fixed Base64 texts.
TEST_F(SavedDataTest, EqualValuesGiveEqualStoredTexts) {
    GameData game(Prefs());
    game.SetValue(GameDataKey::SETTING_SOUND, "1");
    const auto first = OnDisk(GameDataKey::SETTING_SOUND);
    game.SetValue(GameDataKey::SETTING_SOUND, "0");
    EXPECT_NE(OnDisk(GameDataKey::SETTING_SOUND), first);
    game.SetValue(GameDataKey::SETTING_SOUND, "1");
    EXPECT_EQ(OnDisk(GameDataKey::SETTING_SOUND), first);
    // BEST_SCORE was never set here, yet file and memory must still agree on it.
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), Stored(GameDataKey::BEST_SCORE));
}

// The cache keeps the text as set; storage gets the integer's normal form, which is what the
// next start reads.
struct CachedVersusStored {
    GameDataKey key;
    // Text passed to SetValue, which GetValue must return unchanged until the restart.
    std::string set;
    // Text a new GameData reads from storage: "007" comes back as "7", and "2147483648", one above
    // the 32-bit range, as "0".
    std::string afterRestart;
};

class SavedDataRestartTest : public SavedDataTest,
                             public ::testing::WithParamInterface<CachedVersusStored> {};

// The inner block ends the first GameData before the store is replaced, so the second can get its
// value only from prefs.json.
TEST_P(SavedDataRestartTest, CacheKeepsTheTextAndStorageTheInteger) {
    const auto& c = GetParam();
    {
        GameData game(Prefs());
        game.SetValue(c.key, c.set);
        EXPECT_EQ(game.GetValue(c.key), c.set);
        EXPECT_EQ(OnDisk(c.key), Stored(c.key)) << "written through at once";
    }
    ReloadStore();
    GameData after(Prefs());
    EXPECT_EQ(after.GetValue(c.key), c.afterRestart);
}

// A text that is not a number is stored as 0, not as the key's default: "on" for SETTING_SOUND
// comes back as "0" although a first run gives "1".
INSTANTIATE_TEST_SUITE_P(
    Values, SavedDataRestartTest,
    ::testing::Values(CachedVersusStored{GameDataKey::BEST_SCORE, "42", "42"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, " 42", "42"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "007", "7"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "+12\n", "12"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "10000000", "10000000"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "2147483648", "0"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "-2147483648", "-2147483648"},
                      CachedVersusStored{GameDataKey::BEST_SCORE, "4 2", "0"},
                      CachedVersusStored{GameDataKey::SETTING_SOUND, "on", "0"},
                      CachedVersusStored{GameDataKey::SETTING_SOUND, "", "0"},
                      CachedVersusStored{GameDataKey::SETTING_SOUND, "0", "0"}));

TEST_F(SavedDataTest, OtherValueSurvivesARestartUntouched) {
    {
        GameData game(Prefs());
        // Both values differ from the defaults "1" and "0", so falling back to a default after the
        // restart would fail the test.
        game.SetValue(GameDataKey::SETTING_SOUND, "0");
        game.SetValue(GameDataKey::BEST_SCORE, "315");
    }
    ReloadStore();
    GameData after(Prefs());
    EXPECT_EQ(after.GetValue(GameDataKey::SETTING_SOUND), "0");
    EXPECT_EQ(after.GetValue(GameDataKey::BEST_SCORE), "315");
}

TEST_F(SavedDataTest, EmptyStoredTextReadsAsAbsentAndIsRewritten) {
    Store(GameDataKey::BEST_SCORE, "es/25+mlp/8="); // "" encrypted under the shipped key
    // The encoder itself reports a present but empty text. It is GameData that treats it as absent
    // and puts the default "0" in its place.
    EXPECT_EQ(Prefs().GetString("BEST_SCORE"), "");
    ReloadStore();
    GameData game(Prefs());
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "0");
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "WWomMvIvOC0=");
}

// A damaged entry must not stop the game: it reads as absent, the default is used and written
// back, and the other entry keeps its value.
TEST_F(SavedDataTest, DamagedEntryGivesTheDefaultAndIsRewritten) {
    const struct {
        const char* why;
        // Written to the store as it stands, without passing through the encryption.
        std::string stored;
    } cases[] = {
        {"not Base64", "not base64!!"},
        {"Base64 missing its padding", "heSJFxXml84"},
        {"Base64 with a line break", "heSJFxXml84=\n"},
        {"empty text", ""},
        {"five bytes", "AAAAAAA="},
        {"two and a half blocks", "TFJn5qnMiDN6z/bn6aWn/wAAAA=="},
        {"bad padding byte 0x38", "TFJn5qnMiDM="},
        {"bad padding byte 0x00", "vabJCLOizHM="},
        {"decrypts to bytes that are not UTF-8", "rYdcg4IHLBs="},
        {"written under another text key", "wejnuLyt2oo="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Sound is set to the opposite of its default "1", so the check below can tell a kept
        // value from a default. Both entries are stored again in each round because the previous
        // round's start-up repaired the score.
        Store(GameDataKey::SETTING_SOUND, "WWomMvIvOC0="); // "0": sound off
        Store(GameDataKey::BEST_SCORE, c.stored);
        // Has to come before GameData is constructed, since its start-up save replaces the damaged
        // text with a readable one.
        EXPECT_EQ(Prefs().GetString("BEST_SCORE"), std::nullopt);
        ReloadStore();
        // The optional lets the construction happen inside the ASSERT_NO_THROW statement while the
        // object lives on for the checks after it.
        std::optional<GameData> game;
        ASSERT_NO_THROW(game.emplace(Prefs()));
        EXPECT_EQ(game->GetValue(GameDataKey::BEST_SCORE), "0");
        EXPECT_EQ(game->GetValue(GameDataKey::SETTING_SOUND), "0");
        EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "WWomMvIvOC0=");
    }
}

TEST_F(SavedDataTest, CorruptPreferenceFileGivesDefaultsAndIsKeptAside) {
    // The object breaks off after a comma, so the whole file fails to parse, unlike the cases
    // above where a single entry is bad. The readable-looking sound entry cannot be recovered from
    // it either.
    const std::string corrupt = "{\"\xEF\xBF\xBD\": \"heSJFxXml84=\", ";
    TempFolder::Write(dir / "prefs.json", corrupt);
    ReloadStore();
    std::optional<GameData> game;
    ASSERT_NO_THROW(game.emplace(Prefs()));
    EXPECT_EQ(game->GetValue(GameDataKey::SETTING_SOUND), "1");
    EXPECT_EQ(game->GetValue(GameDataKey::BEST_SCORE), "0");
    // The copy must match byte for byte, so nothing of the broken file is lost when the defaults
    // are written to a new prefs.json.
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), corrupt);
    EXPECT_EQ(OnDisk(GameDataKey::SETTING_SOUND), "heSJFxXml84=");
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "WWomMvIvOC0=");
}

TEST_F(SavedDataTest, WriteOnAFullDiskKeepsThePreviousFile) {
    GameData game(Prefs());
    game.SetValue(GameDataKey::BEST_SCORE, "42");
    // This snapshot holds 42. After the failed write the cache says 43 while the file must still
    // equal the snapshot, neither cut short nor emptied.
    const std::string before = TempFolder::Read(dir / "prefs.json");
    {
        // Exists only for the inner block, so the file is compared after it has been destroyed.
        DiskFull full;
        ASSERT_NO_THROW(game.SetValue(GameDataKey::BEST_SCORE, "43"));
    }
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "43");
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json"), before);
}

TEST_F(SavedDataTest, WriteIntoAReadOnlyFolderKeepsThePreviousFile) {
    GameData game(Prefs());
    game.SetValue(GameDataKey::BEST_SCORE, "42");
    const std::string before = TempFolder::Read(dir / "prefs.json");
    if (!dir.MakeReadOnly()) GTEST_SKIP() << "a read-only folder is still writable for this user";
    ASSERT_NO_THROW(game.SetValue(GameDataKey::BEST_SCORE, "44"));
    // A full save has to tolerate the failure just as the single write above does.
    ASSERT_NO_THROW(game.AllSaveData());
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json"), before);
}

TEST_F(SavedDataTest, DeleteKeyRemovesOnlyThatEntry) {
    GameData game(Prefs());
    // Goes past GameData to the shared store. The live game object is not asked for its value
    // afterwards, because only the entries matter here.
    Prefs().DeleteKey("BEST_SCORE");
    EXPECT_EQ(Prefs().GetString("BEST_SCORE"), std::nullopt);
    EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), std::nullopt);
    EXPECT_EQ(OnDisk(GameDataKey::SETTING_SOUND), "heSJFxXml84=");
    Prefs().DeleteKey("BEST_SCORE"); // nothing left to delete: no effect
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST_F(SavedDataTest, EveryWriteIsTracedWithItsStoredText) {
    std::vector<nlohmann::json> writes;
    // Must be registered before GameData is constructed, or the two start-up writes would be
    // missed. It captures the local vector by reference, and the fixture resets the trace in
    // TearDown.
    engine::Trace::AddListener([&](const nlohmann::json& e) {
        if (e["ev"] == "pref_write") writes.push_back(e);
    });
    GameData game(Prefs());                                  // start-up writes both values back
    game.SetValue(GameDataKey::SETTING_SOUND, "1"); // written again, same text
    game.SetValue(GameDataKey::BEST_SCORE, " 42");  // stored as 42

    // Two writes from start-up and one for each SetValue call, including the one that changes
    // nothing.
    ASSERT_EQ(writes.size(), 4u);
    // The trace carries the plain key name, whereas prefs.json uses the digest name made by
    // PrefName.
    EXPECT_EQ(writes[0]["name"], "SETTING_SOUND");
    EXPECT_EQ(writes[0]["value"], "heSJFxXml84=");
    EXPECT_EQ(writes[1]["name"], "BEST_SCORE");
    EXPECT_EQ(writes[1]["value"], "WWomMvIvOC0=");
    EXPECT_EQ(writes[2]["value"], writes[0]["value"]);
    EXPECT_EQ(writes[3]["name"], "BEST_SCORE");
    EXPECT_EQ(writes[3]["value"], "LhwnIAJm0Mk=");
}

namespace {

nlohmann::json Unreadable(const TempFolder& dir) {
    const std::string text = TempFolder::Read(dir / "prefs.unreadable.json");
    // Empty text becomes a null JSON value of size 0, so a check on it fails as a mismatch instead
    // of throwing from the parser.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
}

} // namespace

// Nothing that cannot be read is lost: a damaged entry, one written under another text key, or
// one that decrypts to a text that is not a number is copied to prefs.unreadable.json (name ->
// stored text) before the start-up save writes the default over it.
TEST_F(SavedDataTest, UnreadableEntriesAreCopiedAsideBeforeTheyAreWrittenOver) {
    const struct {
        const char* why;
        std::string stored;
        // What GetValue returns after the restart. It differs from the stored result for "abc",
        // which is cached as text but saved as 0.
        const char* shown;
    } cases[] = {
        {"plain Base64 of 777", "Nzc3", "0"},
        {"not Base64", "not base64!!", "0"},
        {"written under another text key", "wejnuLyt2oo=", "0"},
        // printf abc | openssl enc -des-ede-ecb -K $(printf k7rw2n9tz4bq8hvc | openssl md5 -binary | xxd -p) -base64
        {"decrypts to abc", "", "abc"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string stored = c.stored;
        // An empty text marks the row whose entry is produced by encrypting "abc" here, which also
        // yields the expected copy.
        if (stored.empty()) {
            Prefs().SetString("BEST_SCORE", "abc");
            stored = *Stored(GameDataKey::BEST_SCORE);
        } else {
            Store(GameDataKey::BEST_SCORE, stored);
        }
        ReloadStore();
        std::optional<GameData> game;
        ASSERT_NO_THROW(game.emplace(Prefs()));
        EXPECT_EQ(game->GetValue(GameDataKey::BEST_SCORE), c.shown) << "shown as it is, never a crash";
        EXPECT_EQ(OnDisk(GameDataKey::BEST_SCORE), "WWomMvIvOC0=") << "stored as 0, never as a best";
        // The folder is shared by all rows, so the copies pile up: the first is filed as
        // "BEST_SCORE", the second as "BEST_SCORE (2)".
        const std::string slot = ++n == 1 ? "BEST_SCORE" : "BEST_SCORE (" + std::to_string(n) + ")";
        EXPECT_EQ(Unreadable(dir)[slot], stored);
        EXPECT_EQ(Unreadable(dir).size(), static_cast<std::size_t>(n)) << "added to, never overwritten";
    }
}

// Changing the encrypt_key setting must not erase the best score unseen: the old entries are
// kept, and the game runs on with the defaults.
TEST_F(SavedDataTest, AChangedTextKeyKeepsTheOldEntries) {
    {
        GameData game(Prefs());
        game.SetValue(GameDataKey::BEST_SCORE, "777");
    }
    // Both old texts are read before the restart, because start-up under the new key writes the
    // defaults over them.
    const std::string oldBest = *OnDisk(GameDataKey::BEST_SCORE);
    const std::string oldSound = *OnDisk(GameDataKey::SETTING_SOUND);
    textKey = "otherkey";
    ReloadStore();
    GameData game(Prefs());
    EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "0");
    EXPECT_EQ(Unreadable(dir)["BEST_SCORE"], oldBest);
    EXPECT_EQ(Unreadable(dir)["SETTING_SOUND"], oldSound);
}

// One value in prefs.json that is not a text does not cost the best score.
TEST_F(SavedDataTest, AValueThatIsNotATextLeavesTheOthersReadable) {
    {
        GameData game(Prefs());
        game.SetValue(GameDataKey::BEST_SCORE, "777");
    }
    for (const char* odd : {"5", "null", "[1]"}) {
        SCOPED_TRACE(odd);
        auto doc = nlohmann::json::parse(TempFolder::Read(dir / "prefs.json"));
        // Replaces the value left by the previous round, while the other entries stay as the last
        // start-up wrote them.
        doc["extra"] = nlohmann::json::parse(odd);
        TempFolder::Write(dir / "prefs.json", doc.dump());
        ReloadStore();
        GameData game(Prefs());
        EXPECT_EQ(game.GetValue(GameDataKey::BEST_SCORE), "777");
        EXPECT_FALSE(engine::Files::Exists(dir / "prefs.json.bad"));
        // The foreign value must also survive the start-up save, which rewrites the file.
        EXPECT_EQ(nlohmann::json::parse(TempFolder::Read(dir / "prefs.json"))["extra"], doc["extra"]);
    }
}
