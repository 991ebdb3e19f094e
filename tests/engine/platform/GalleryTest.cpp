// The gallery folder rules (configured, XDG pictures folder, ~/Pictures; the phone's album rule)
// and the atomic PNG write.
#include "engine/platform/Gallery.h"
#include "support/TestTempFolder.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using testkit::TempFolder;

using engine::Gallery;

namespace {

// Sets an environment variable for the scope, restoring it afterwards.
class EnvVar {
public:
    // The new value is in place when the constructor returns, so an instance must be declared
    // before the code that reads the variable.
    EnvVar(const char* name, const std::string& value) : m_name(name) {
        // getenv hands out a pointer into the environment, which setenv may overwrite, so the old
        // value is copied into m_old first. A variable that was not set leaves m_old without a
        // value.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        // A variable that was unset is removed again, while one that was set but empty comes back
        // empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(Gallery, AndroidAlbumIsTheStorageRootBeforeAndroidOrTheWholePath) {
    struct Case {
        const char* dataPath;
        // The album name is appended with no separator added: cutting
        // "/sdcard/Android/Android/files" before the first "Android" leaves "/sdcard/", slash
        // included, and an empty path gives the bare name.
        const char* album;
    } cases[] = {
        {"/storage/emulated/0/Android/data/com.pemblequist.zibbostack/files",
         "/storage/emulated/0/ZibboStack"},
        {"/sdcard/Android/Android/files", "/sdcard/ZibboStack"},  // the first "Android"
        {"Android/data/x", "Android/data/xZibboStack"},           // nothing before it: the whole path
        {"/data/user/0/files/", "/data/user/0/files/ZibboStack"}, // no "Android": the whole path
        {"", "ZibboStack"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gallery::AndroidAlbumFolder(c.dataPath, "ZibboStack"), c.album) << c.dataPath;
}

TEST(Gallery, XdgPicturesFolderIsReadFromUserDirs) {
    struct Case {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/fox/Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/media/pics/\"\n", "/media/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""}, // the home folder itself means "not set"
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    // $HOME stands for the second argument, so the first case yields "/home/fox" + "/Bilder". A
    // trailing slash is dropped, and a relative path or a missing key gives the empty string.
    for (const Case& c : cases)
        EXPECT_EQ(Gallery::XdgPicturesDir(c.text, "/home/fox"), c.folder) << c.text;
}

TEST(Gallery, FolderIsTheSettingElseTheXdgFolderElsePicturesInHome) {
    // Declared before the variables, so it is destroyed after both have been restored.
    TempFolder home;
    EnvVar h("HOME", home.Path().string());
    EnvVar x("XDG_CONFIG_HOME", (home.Path() / "config").string());
    EXPECT_EQ(Gallery::PicturesFolder(""), (home.Path() / "Pictures").string());

    std::filesystem::create_directories(home.Path() / "config");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next lookup.
    std::ofstream(home.Path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(Gallery::PicturesFolder(""), (home.Path() / "Fotos").string());

    // The user-dirs file is still there, so this also shows that the setting wins over it.
    EXPECT_EQ(Gallery::PicturesFolder("/tmp/gallery/"), "/tmp/gallery");
}

TEST(Gallery, WritesThePngAtomicallyAndLeavesNothingOnFailure) {
    TempFolder dir;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, 0xff336699u);
    std::string path = (dir.Path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(Gallery::WritePng(picture, path, error)) << error;
    ASSERT_TRUE(Gallery::WritePng(picture, path, error)) << error; // replaces the first
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 6);
    EXPECT_EQ(back->h, 3);
    SDL_FreeSurface(back);
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "no temporary file stays behind";

    // The parent folder does not exist, so the write has to fail and give a reason.
    EXPECT_FALSE(Gallery::WritePng(picture, (dir.Path() / "missing" / "shot.png").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Gallery::WritePng(nullptr, path, error));
    SDL_FreeSurface(picture);
}
