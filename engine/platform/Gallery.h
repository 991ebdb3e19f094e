#pragma once
// The player's picture gallery: where saved pictures go and how they are written.
//
// On desktop the gallery is a folder: the configured one (setting "gallery_dir") when set, else
// the XDG pictures folder named in $XDG_CONFIG_HOME/user-dirs.dirs (XDG_PICTURES_DIR), else
// ~/Pictures. Pictures are written the one durable way (Files::WriteAtomic: an exclusive
// temporary file in the target folder, synced, renamed over the target, the folder synced), so a
// crash never leaves half a picture and a planted link is never followed.
// In the browser page a saved picture is a download (see WritePng).
// Main thread only (one save at a time).
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class Gallery {
public:
    // The gallery folder on this desktop (see above) for the setting "gallery_dir" `configured`
    // (empty: the platform's pictures folder); no trailing "/".
    static std::string PicturesFolder(const std::string& configured);
    // XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/..." or an absolute path, quoted), with
    // $HOME replaced by `home`; "" when the file does not name an absolute one.
    static std::string XdgPicturesDir(std::string_view userDirs, const std::string& home);

    // The phone's rule for an album: the persistent data path up to (not including) the first
    // "Android", or the whole path when that leaves nothing, followed directly by `album`.
    // "/storage/emulated/0/Android/data/x/files" + "ZibboStack" -> "/storage/emulated/0/ZibboStack".
    static std::string AndroidAlbumFolder(const std::string& persistentDataPath, std::string_view album);

    // Encodes `picture` as PNG into `path`, atomically (see above), replacing a file there.
    // False, with `error` set and nothing left behind, on any failure.
    // In the browser page the picture is a download instead, named like the file of `path`
    // (the page's folders are its memory; nothing stays there): true once the browser has
    // started the download.
    static bool WritePng(SDL_Surface* picture, const std::string& path, std::string& error);

    // Tells the platform's gallery about a new picture (a phone's media scanner). A desktop
    // folder needs no index: nothing to do.
    static void Refresh(const std::string& path);

private:
    static bool WritePngFile(SDL_Surface* picture, const std::string& path, std::string& error);
};

} // namespace engine
