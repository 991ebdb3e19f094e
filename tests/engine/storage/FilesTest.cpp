/*
 * Exercises file reading, plain and atomic writing, folder creation and the cleanup of leftovers
 * on a real disk, with each test in a temporary folder of its own. Failures are provoked rather
 * than assumed: a full disk, a read-only folder, a folder in the target's place, planted links and
 * a FIFO. After a failed atomic write the tests look at the old content, the list of names, or
 * both, since a save must neither damage the previous file nor leave a temporary one. The last
 * test watches syncs through an observer shared by all of Files, which it has to clear again.
 */
#include "engine/storage/Files.h"

#include "engine/platform/Gallery.h"
#include "engine/render/ScreenshotWriter.h"
#include "support/TestTempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <mutex>

using testkit::DiskFull;
using testkit::TempFolder;

using engine::Files;

TEST(Files, WholeFileRoundTripsBytes) {
    TempFolder dir;
    // The length is given because the text holds a NUL, at which the string would otherwise end: 6
    // + 1 + 1 + 2 + 5 = 15 bytes. The \r\n shows that line ends are not translated.
    const std::string bytes("binary\0\xff\r\n text", 15);
    EXPECT_TRUE(Files::WriteAll(dir / "a.bin", bytes));
    EXPECT_EQ(Files::ReadAll(dir / "a.bin"), bytes);
    EXPECT_TRUE(Files::WriteAtomic(dir / "b.bin", bytes));
    EXPECT_EQ(Files::ReadAll(dir / "b.bin"), bytes);
    // Shorter content on purpose: no tail of the old 15 bytes may remain.
    EXPECT_TRUE(Files::WriteAtomic(dir / "b.bin", "shorter"));
    EXPECT_EQ(Files::ReadAll(dir / "b.bin"), "shorter");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.bin", "b.bin"})) << "no temporary file is left";
    // The same path before and after writing: a missing file gives no value, while one that exists
    // gives its content.
    EXPECT_EQ(Files::ReadAll(dir / "empty"), std::nullopt);
    EXPECT_TRUE(Files::WriteAll(dir / "empty", ""));
    EXPECT_EQ(Files::ReadAll(dir / "empty"), "");
}

TEST(Files, ReadingWhatIsNotAFileGivesNoValue) {
    TempFolder dir;
    EXPECT_FALSE(Files::Exists(dir / "missing"));
    EXPECT_EQ(Files::ReadAll(dir / "missing"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir.Path()), std::nullopt);
    // Writing does not create missing parent folders; that is left to CreateDirectories.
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
    // A regular file stands in the middle of the path, so no folder can be made below it.
    EXPECT_FALSE(Files::CreateDirectories(dir / "file" / "sub"));
}

TEST(Files, FailedAtomicWriteKeepsThePreviousFile) {
    TempFolder dir;
    const auto file = dir / "data.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "previous"));

    // A full disk: the temporary file cannot be written and is removed.
    {
        // Lives only in this block, so the checks after it run with the disk back to normal.
        DiskFull full;
        EXPECT_FALSE(Files::WriteAtomic(file, "next"));
    }
    EXPECT_EQ(Files::ReadAll(file), "previous");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.json"});

    // A folder where the file itself should be: the rename fails, the temporary file goes.
    const auto blocked = dir / "blocked";
    // The inner folder lets the test see that the blocked target kept its content.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(Files::WriteAtomic(blocked, "next"));
    EXPECT_TRUE(Files::IsDirectory(blocked / "inside"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"blocked", "data.json"}));
}

// Whatever is planted at the temporary names is neither followed nor reused.
TEST(Files, AtomicWriteNeverFollowsAPlantedLink) {
    TempFolder dir, outside;
    const auto file = dir / "prefs.json";
    TempFolder::Write(outside / "victim", "untouched");
    // A fixed temporary name, a bare prefix and the unfilled mkstemp pattern. A writer that opened
    // one of these directly would write through the link into the victim.
    for (const char* planted : {"prefs.json.tmp", "prefs.json.tmp.", "prefs.json.tmp.XXXXXX"})
        std::filesystem::create_symlink(outside / "victim", dir / planted);
    ASSERT_TRUE(Files::WriteAtomic(file, "saved"));
    // The first save creates the file and the second replaces it, so both paths meet the planted
    // links.
    ASSERT_TRUE(Files::WriteAtomic(file, "saved again"));
    EXPECT_EQ(TempFolder::Read(outside / "victim"), "untouched");
    EXPECT_EQ(Files::ReadAll(file), "saved again");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
}

// Only regular files are read, and only up to the caller's cap; nothing blocks or eats memory.
TEST(Files, ReadsOnlyRegularFilesOfBoundedSize) {
    TempFolder dir;
    // Opening a FIFO for reading normally waits for a writer. None comes here, so a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // These devices never reach an end, so reading until end of file would not stop. The links are
    // followed, and it is the target's kind that decides.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink("/dev/urandom", dir / "random");
    TempFolder::Write(dir / "big", std::string(1001, 'x'));
    TempFolder::Write(dir / "real", "ok");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    EXPECT_EQ(Files::ReadAll(dir / "fifo"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir / "zero"), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir / "random"), std::nullopt);
    // A file over the cap gives no value rather than its first 1000 bytes. The cap itself is still
    // allowed, as 1001 shows.
    EXPECT_EQ(Files::ReadAll(dir / "big", 1000), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir / "big", 1001), std::string(1001, 'x'));
    EXPECT_EQ(Files::ReadAll(dir / "link"), "ok") << "a link to a regular file is read";
}

TEST(Files, AtomicWriteIntoAReadOnlyFolderFailsCleanly) {
    TempFolder dir;
    const auto file = dir / "data.json";
    ASSERT_TRUE(Files::WriteAtomic(file, "previous"));
    testkit::ReadOnlyFolder readOnly(dir.Path());
    // If the folder still took new files, the write below could succeed, so the test stops here.
    ASSERT_TRUE(readOnly.Holds());
    EXPECT_FALSE(Files::WriteAtomic(file, "next"));
    EXPECT_EQ(Files::ReadAll(file), "previous");
}

// What a killed save leaves behind goes once the folder is ours; nothing else does, and a
// planted link is removed, not followed.
TEST(Files, StaleTemporaryFilesAreRemovedAndNothingElse) {
    TempFolder dir, outside;
    TempFolder::Write(outside / "victim", "untouched");
    // Also the names earlier versions' picture cache and screenshot writer used.
    for (const char* name : {"prefs.json.tmp.Ab12Cd", "leaderboard.json.tmp.zzzzzz", "prefs.json", "notes.tmp.txt",
                             "x.tmp.toolong1", ".tmp.abcdef", ".cache-4242-17.tmp", "screenShot.png.part",
                             ".cache-x-1.tmp", ".cache-12.tmp", "moon.png", ".part"})
        TempFolder::Write(dir / name, "x");
    std::filesystem::create_symlink(outside / "victim", dir / "prefs.json.tmp.LINK00");
    std::filesystem::create_directory(dir / "folder.tmp.abcdef");
    // The five are the two names with six characters after ".tmp.", ".cache-4242-17.tmp",
    // "screenShot.png.part" and the link. The rest are near misses: eight characters after
    // ".tmp.", nothing before ".tmp." or ".part", a cache name without two numbers, and a folder
    // whose name would match.
    EXPECT_EQ(Files::RemoveStaleTemporaryFiles(dir.Path()), 5);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{".cache-12.tmp", ".cache-x-1.tmp", ".part", ".tmp.abcdef",
                                                     "folder.tmp.abcdef", "moon.png", "notes.tmp.txt", "prefs.json",
                                                     "x.tmp.toolong1"}));
    EXPECT_EQ(TempFolder::Read(outside / "victim"), "untouched");
}

// Every writer of a file that must survive a crash goes the one durable way: the new file is
// synced, renamed into place, and then its folder is synced, so the rename itself is on the disk.
TEST(Files, EveryDurableWriterSyncsTheFileAndThenItsFolder) {
    TempFolder dir;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    engine::ScreenshotWriter screenshots;
    struct Case {
        const char* writer;
        std::function<void(const std::filesystem::path&)> write;
    } cases[] = {
        {"saved data", [](const std::filesystem::path& file) { EXPECT_TRUE(Files::WriteAtomic(file, "{}")); }},
        {"screenshot",
         [&](const std::filesystem::path& file) {
             // Hands over a duplicate, because the gallery case still needs the picture and the
             // test frees it at the end.
             screenshots.Submit(file.string(), engine::SurfacePtr(SDL_DuplicateSurface(picture)));
             // Waits for the write to finish; otherwise the observer could be removed before the
             // syncs happen.
             screenshots.WaitIdle();
         }},
        {"gallery",
         [&](const std::filesystem::path& file) {
             std::string error;
             EXPECT_TRUE(engine::Gallery::WritePng(picture, file.string(), error)) << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        const auto file = dir / (std::string(c.writer) + ".out");
        // The observer may be called from another thread than the test's, so the list is locked
        // while it grows.
        std::mutex mutex;
        std::vector<std::filesystem::path> synced;
        Files::SetSyncObserver([&](const std::filesystem::path& p) {
            std::lock_guard lock(mutex);
            synced.push_back(p);
        });
        c.write(file);
        // The observer refers to the mutex and list of this round, so it must be gone before they
        // are destroyed.
        Files::SetSyncObserver(nullptr);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        ASSERT_EQ(synced.size(), 2u);
        EXPECT_EQ(synced[0].parent_path(), dir.Path()) << "the new file, next to its target";
        // The file still has its temporary name when it is synced, which proves that the sync
        // comes before the rename. Renaming first could leave an incomplete file under the real
        // name after a crash.
        EXPECT_TRUE(Files::IsTemporaryName(synced[0].filename().string())) << synced[0];
        EXPECT_EQ(synced[1], dir.Path()) << "then the folder";
    }
    SDL_FreeSurface(picture);
}
