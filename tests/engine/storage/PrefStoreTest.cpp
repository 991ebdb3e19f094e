/*
 * Drives a PrefStore through its file: values are set in memory, Save writes them as one JSON
 * object, and a second store opened on the same path shows what really reached the disk. The cases
 * cover damaged files, full disks and read-only folders, where the old bytes must stay readable
 * somewhere, either in prefs.json or in a side file. Unreadable whole files are moved aside by
 * Save, while single odd values are copied aside on opening.
 */
#include "engine/storage/PrefStore.h"

#include "engine/storage/Files.h"
#include "support/TestTempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testkit::DiskFull;
using testkit::StderrCapture;
using testkit::TempFolder;

using engine::PrefStore;

namespace {

class PrefStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir / "prefs.json"; }
    // Builds a new store from the disk, so a check on it cannot be satisfied by values still held
    // in memory.
    PrefStore Reopen() const { return PrefStore(File()); }

    TempFolder dir;
};

} // namespace

TEST_F(PrefStoreTest, KeepsTextsInMemoryAndOnDisk) {
    PrefStore store(File());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("a"), std::nullopt);
    EXPECT_TRUE(store.SetString("a", "1"));
    // An empty text is a real value: HasKey is true for it, and it comes back as "" rather than
    // nullopt.
    EXPECT_TRUE(store.SetString("b", ""));
    EXPECT_TRUE(store.SetString("a", "2"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_EQ(store.GetString("a"), "2");
    EXPECT_FALSE(engine::Files::Exists(File())) << "nothing reaches the disk before Save";
    ASSERT_TRUE(store.Save());

    const auto doc = nlohmann::json::parse(TempFolder::Read(File()));
    EXPECT_EQ(doc, nlohmann::json({{"a", "2"}, {"b", ""}}));

    PrefStore again = Reopen();
    EXPECT_EQ(again.GetString("a"), "2");
    EXPECT_EQ(again.GetString("b"), "");
    again.DeleteKey("a");
    again.DeleteKey("never there");
    EXPECT_FALSE(again.HasKey("a"));
    ASSERT_TRUE(again.Save());
    EXPECT_FALSE(Reopen().HasKey("a"));
    EXPECT_TRUE(Reopen().HasKey("b"));
}

// The saved-data names are digests decoded with replacement characters; they and any other text
// must come back byte for byte.
TEST_F(PrefStoreTest, UnusualTextsSurviveTheFile) {
    // The first literal is split before the 5 because a hex escape swallows all hex digits that
    // follow it. The text with a NUL passes its length, 10, since a plain literal would end after
    // "nul".
    const std::string texts[] = {
        "w\xEF\xBF\xBD\xD6\x8CI\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
        "5\xEF\xBF\xBDz\x19",
        std::string("nul\0inside", 10),
        "quote \" backslash \\ slash / tab \t newline \n",
        "\xF0\x9F\xA6\x8A fox, \xED\x95\x9C\xEA\xB8\x80, \xE6\x97\xA5\xE6\x9C\xAC",
        "\xEF\xBB\xBF"
        "leading BOM",
    };
    {
        PrefStore store(File());
        for (const auto& t : texts)
            ASSERT_TRUE(store.SetString(t, t));
        ASSERT_TRUE(store.Save());
    }
    PrefStore again = Reopen();
    EXPECT_EQ(again.Entries().size(), std::size(texts));
    for (const auto& t : texts)
        EXPECT_EQ(again.GetString(t), t);
}

TEST_F(PrefStoreTest, RefusesTextThatIsNotUtf8) {
    PrefStore store(File());
    // A lone 0xFF and the overlong form C0 AF are both invalid UTF-8. Key and value are checked
    // alike, and a refused pair leaves no entry behind.
    EXPECT_FALSE(store.SetString("\xFF", "v"));
    EXPECT_FALSE(store.SetString("k", "\xC0\xAF"));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_TRUE(store.Save());
}

TEST_F(PrefStoreTest, UnusableFileReadsEmptyAndIsKeptAsideBeforeTheNextSave) {
    // A file that does not parse gives nothing at all: in the second text "a" is complete, yet it
    // is not salvaged. The last text is 9 bytes over the limit, from the 7 before the x run and
    // the 2 after it.
    const std::string contents[] = {
        "",                          // truncated to nothing
        "{\"a\": \"1\", \"b\": \"2", // truncated
        "{not json}",
        "[\"a\", \"b\"]", // not an object
        "null",
        "{\"a\": \"\xFF\"}", // not UTF-8
        "{\"a\": \"1\"} trailing",
        std::string("{\"a\": \"1\"}\0garbage", 19), // a NUL byte ends nothing
        std::string(200000, '[') + std::string(200000, ']'), // nested too deep
        "{\"a\": \"" + std::string(PrefStore::kMaxFileBytes, 'x') + "\"}", // too large
    };
    for (const auto& bad : contents) {
        SCOPED_TRACE(bad.substr(0, 40));
        TempFolder::Write(File(), bad);
        PrefStore store = Reopen();
        EXPECT_TRUE(store.Entries().empty());
        EXPECT_EQ(TempFolder::Read(File()), bad) << "reading alone changes nothing";

        store.SetString("a", "new");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), bad);
        EXPECT_EQ(Reopen().GetString("a"), "new");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), bad) << "set aside once, not on every save";
        // Cleared for the next round, whose file would otherwise be set aside as prefs.json.bad.2.
        std::filesystem::remove(dir / "prefs.json.bad");
    }
}

TEST_F(PrefStoreTest, AnEarlierSetAsideFileIsNotReplaced) {
    TempFolder::Write(dir / "prefs.json.bad", "first");
    TempFolder::Write(File(), "second");
    PrefStore store = Reopen();
    // Nothing was set, yet Save still moves the unusable file aside, and picks the next free name.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), "first");
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad.2"), "second");
}

TEST_F(PrefStoreTest, FailedSaveKeepsThePreviousFileAndTheValuesInMemory) {
    PrefStore store(File());
    store.SetString("a", "old");
    ASSERT_TRUE(store.Save());
    const std::string before = TempFolder::Read(File());

    store.SetString("a", "new");
    {
        // Saves fail while this object is in scope. The same store saves again once the block
        // ends, so the failure must not have dropped the new value.
        DiskFull full;
        StderrCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_THAT(log.Take(), testing::HasSubstr("keeps its previous contents"));
    }
    EXPECT_EQ(TempFolder::Read(File()), before);
    EXPECT_EQ(store.GetString("a"), "new");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Reopen().GetString("a"), "new");
}

// A full disk just after the unreadable file was moved aside: the log says where it went rather
// than claim that prefs.json kept its contents.
TEST_F(PrefStoreTest, FailedSaveAfterSettingAsideSaysWhereTheOldFileIs) {
    TempFolder::Write(File(), "{broken");
    PrefStore store = Reopen();
    store.SetString("a", "new");
    {
        // The move aside still succeeds under a full disk, and only the writing of the new file
        // fails.
        DiskFull full;
        StderrCapture capture;
        EXPECT_FALSE(store.Save());
        const std::string log = capture.Take();
        EXPECT_THAT(log, testing::Not(testing::HasSubstr("keeps its previous contents")));
        EXPECT_THAT(log, testing::HasSubstr("prefs.json.bad"));
    }
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), "{broken");
}

// One value that is not a text costs nothing else: the other entries are used, the odd one is
// written back as it was and copied to the side file, which is only ever added to.
TEST_F(PrefStoreTest, ValuesThatAreNotTextsAreKeptAndCopiedAside) {
    TempFolder::Write(File(), R"({"best": "777", "extra": 5, "gone": null, "deep": {"c": ["2"]}})");
    PrefStore store = Reopen();
    EXPECT_EQ(store.GetString("best"), "777");
    EXPECT_FALSE(store.HasKey("extra"));
    // The side file exists before any Save because opening the store writes it. Each value is held
    // as JSON text, so the number 5 becomes "5" and the object loses its spaces.
    const auto side = nlohmann::json::parse(TempFolder::Read(dir / "prefs.unreadable.json"));
    EXPECT_EQ(side, nlohmann::json({{"extra", "5"}, {"gone", "null"}, {"deep", R"({"c":["2"]})"}}));

    store.SetString("best", "778");
    ASSERT_TRUE(store.Save());
    const auto doc = nlohmann::json::parse(TempFolder::Read(File()));
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"best": "778", "extra": 5, "gone": null, "deep": {"c": ["2"]}})"));
    EXPECT_FALSE(engine::Files::Exists(dir / "prefs.json.bad"));

    // Read again: nothing is added twice; a new text under a taken name is added beside it.
    Reopen();
    EXPECT_EQ(nlohmann::json::parse(TempFolder::Read(dir / "prefs.unreadable.json")), side);
    PrefStore again = Reopen();
    // The name "extra" already holds "5", a different text, so the new one goes under "extra (2)".
    ASSERT_TRUE(again.KeepUnreadable("k", "extra", "six", "test"));
    const auto more = nlohmann::json::parse(TempFolder::Read(dir / "prefs.unreadable.json"));
    EXPECT_EQ(more["extra"], "5");
    EXPECT_EQ(more["extra (2)"], "six");
}

// When the copy cannot be made, the entry is protected: nothing writes over it this run.
TEST_F(PrefStoreTest, AnEntryThatCannotBeCopiedAsideIsNotWrittenOver) {
    TempFolder::Write(File(), R"({"k": "damaged"})");
    PrefStore store = Reopen();
    {
        DiskFull full;
        EXPECT_FALSE(store.KeepUnreadable("k", "K", "damaged", "test"));
    }
    // The protection follows the key "k", not the side name "K", and outlasts the full disk. Other
    // keys can still be set and saved.
    EXPECT_FALSE(store.SetString("k", "0"));
    EXPECT_TRUE(store.SetString("other", "1"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Reopen().GetString("k"), "damaged");
}

TEST_F(PrefStoreTest, SaveIntoAReadOnlyFolderKeepsThePreviousFile) {
    PrefStore store(File());
    store.SetString("a", "old");
    ASSERT_TRUE(store.Save());
    if (!dir.MakeReadOnly()) GTEST_SKIP() << "a read-only folder is still writable for this user";
    store.SetString("a", "new");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Reopen().GetString("a"), "old");
}

TEST_F(PrefStoreTest, OpenMakesTheFolderAndReadsItsStore) {
    const auto folder = dir / "data" / "nested";
    PrefStore store = PrefStore::Open(folder);
    EXPECT_TRUE(engine::Files::IsDirectory(folder));
    EXPECT_EQ(store.FilePath(), folder / "prefs.json");
    store.SetString("k", "v");
    ASSERT_TRUE(store.Save());

    TempFolder other;
    EXPECT_FALSE(PrefStore::Open(other.Path()).HasKey("k"));
    EXPECT_EQ(PrefStore::Open(folder).GetString("k"), "v");
}

TEST(PrefStoreInMemory, WorksButCannotSave) {
    // A store built without a path has nowhere to write, so Save reports failure while the values
    // stay usable in memory.
    PrefStore store;
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_FALSE(store.Save());
}
