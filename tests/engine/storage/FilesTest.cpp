#include "engine/storage/Files.h"

#include "engine/storage/TempFolder.h"

#include <gtest/gtest.h>

using engine::Files;

TEST(Files, WholeFileRoundTripsBytes) {
    TempFolder dir;
    const std::string bytes("binary\0\xff\r\n text", 15);
    EXPECT_TRUE(Files::WriteAll(dir / "a.bin", bytes));
    EXPECT_EQ(Files::ReadAll(dir / "a.bin"), bytes);
    EXPECT_TRUE(Files::WriteAtomic(dir / "b.bin", bytes));
    EXPECT_EQ(Files::ReadAll(dir / "b.bin"), bytes);
    EXPECT_TRUE(Files::WriteAtomic(dir / "b.bin", "shorter"));
    EXPECT_EQ(Files::ReadAll(dir / "b.bin"), "shorter");
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(dir / "b.bin")));
    EXPECT_EQ(Files::ReadAll(dir / "empty"), std::nullopt);
    EXPECT_TRUE(Files::WriteAll(dir / "empty", ""));
    EXPECT_EQ(Files::ReadAll(dir / "empty"), "");
}

TEST(Files, ReadingWhatIsNotAFileGivesNoValue) {
    TempFolder dir;
    EXPECT_FALSE(Files::Exists(dir / "missing"));
    EXPECT_EQ(Files::ReadAll(dir / "missing"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir.Path()), std::nullopt);
    EXPECT_FALSE(Files::WriteAll(dir / "no" / "folder", "x"));
}

TEST(Files, CreateDirectoriesMakesNestedFolders) {
    TempFolder dir;
    const auto nested = dir / "a" / "b" / "c";
    EXPECT_FALSE(Files::IsDirectory(nested));
    EXPECT_TRUE(Files::CreateDirectories(nested));
    EXPECT_TRUE(Files::IsDirectory(nested));
    EXPECT_TRUE(Files::CreateDirectories(nested)); // already there is fine
    Files::WriteAll(dir / "file", "x");
    EXPECT_TRUE(Files::Exists(dir / "file"));
    EXPECT_FALSE(Files::IsDirectory(dir / "file"));
    EXPECT_FALSE(Files::CreateDirectories(dir / "file" / "sub"));
}

TEST(Files, FailedAtomicWriteKeepsThePreviousFile) {
    TempFolder dir;
    const auto file = dir / "data.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "previous"));

    // Something in the way of the temporary file.
    std::filesystem::create_directory(Files::TempPathFor(file));
    EXPECT_FALSE(Files::WriteAtomic(file, "next"));
    EXPECT_EQ(Files::ReadAll(file), "previous");
    EXPECT_TRUE(Files::IsDirectory(Files::TempPathFor(file))); // not ours to remove
    std::filesystem::remove(Files::TempPathFor(file));

    // A folder where the file itself should be: the rename fails, the temporary file goes.
    const auto blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(Files::WriteAtomic(blocked, "next"));
    EXPECT_TRUE(Files::IsDirectory(blocked / "inside"));
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(blocked)));
}

TEST(Files, AtomicWriteIntoAReadOnlyFolderFailsCleanly) {
    TempFolder dir;
    const auto file = dir / "data.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "previous"));
    if (!dir.MakeReadOnly()) GTEST_SKIP() << "a read-only folder is still writable for this user";
    EXPECT_FALSE(Files::WriteAtomic(file, "next"));
    EXPECT_EQ(Files::ReadAll(file), "previous");
}
