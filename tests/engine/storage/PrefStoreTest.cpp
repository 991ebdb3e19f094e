#include "engine/storage/PrefStore.h"

#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::PrefStore;

namespace {

class PrefStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir / "prefs.json"; }
    PrefStore Reopen() const { return PrefStore(File()); }

    TempFolder dir;
};

} // namespace

TEST_F(PrefStoreTest, KeepsTextsInMemoryAndOnDisk) {
    PrefStore store(File());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("a"), std::nullopt);
    EXPECT_TRUE(store.SetString("a", "1"));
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
    EXPECT_FALSE(store.SetString("\xFF", "v"));
    EXPECT_FALSE(store.SetString("k", "\xC0\xAF"));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_TRUE(store.Save());
}

TEST_F(PrefStoreTest, UnusableFileReadsEmptyAndIsKeptAsideBeforeTheNextSave) {
    const std::string contents[] = {
        "",                          // truncated to nothing
        "{\"a\": \"1\", \"b\": \"2", // truncated
        "{not json}",
        "[\"a\", \"b\"]", // not an object
        "null",
        "{\"a\": 1}", // not text values
        "{\"a\": \"1\", \"b\": {\"c\": \"2\"}}",
        "{\"a\": \"\xFF\"}", // not UTF-8
        "{\"a\": \"1\"} trailing",
    };
    for (const auto& bad : contents) {
        SCOPED_TRACE(bad);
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
        std::filesystem::remove(dir / "prefs.json.bad");
    }
}

TEST_F(PrefStoreTest, AnEarlierSetAsideFileIsNotReplaced) {
    TempFolder::Write(dir / "prefs.json.bad", "first");
    TempFolder::Write(File(), "second");
    PrefStore store = Reopen();
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad"), "first");
    EXPECT_EQ(TempFolder::Read(dir / "prefs.json.bad.2"), "second");
}

TEST_F(PrefStoreTest, FailedSaveKeepsThePreviousFileAndTheValuesInMemory) {
    PrefStore store(File());
    store.SetString("a", "old");
    ASSERT_TRUE(store.Save());
    const std::string before = TempFolder::Read(File());

    std::filesystem::create_directory(dir / "prefs.json.tmp");
    store.SetString("a", "new");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(TempFolder::Read(File()), before);
    EXPECT_EQ(store.GetString("a"), "new");

    std::filesystem::remove(dir / "prefs.json.tmp");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Reopen().GetString("a"), "new");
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

TEST_F(PrefStoreTest, OpenReplacesTheCurrentStore) {
    PrefStore& current = PrefStore::Current();
    const auto folder = dir / "data" / "nested";
    PrefStore::Open(folder);
    EXPECT_EQ(&PrefStore::Current(), &current);
    EXPECT_TRUE(engine::Files::IsDirectory(folder));
    EXPECT_EQ(current.FilePath(), folder / "prefs.json");
    current.SetString("k", "v");
    ASSERT_TRUE(current.Save());

    TempFolder other;
    PrefStore::Open(other.Path());
    EXPECT_FALSE(current.HasKey("k"));
    PrefStore::Open(folder);
    EXPECT_EQ(current.GetString("k"), "v");
}

TEST(PrefStoreInMemory, WorksButCannotSave) {
    PrefStore store;
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_FALSE(store.Save());
}
