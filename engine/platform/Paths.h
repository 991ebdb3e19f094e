#pragma once
// Where the game's files are: the persistent data folder (preferences, screenshot, caches,
// the local leaderboard) and the read-only asset folder (art, sound, data) built next to the
// executable. Both are set once at start-up by the program; tests point them at temp folders.
// Both belong to the current App; with no App they read "." and "assets".
#include "engine/core/App.h"

#include <string>

namespace engine {

class Paths {
public:
    // The persistent data folder, without a trailing "/". Created on Set when missing.
    static const std::string& PersistentDataPath() { return Read().dataPath; }
    static bool SetPersistentDataPath(const std::string& path);
    // The platform's default: $XDG_DATA_HOME/<maker>/<name> of the App's identity through
    // SDL_GetPrefPath; "." when the App has no name.
    static std::string DefaultPersistentDataPath();

    static const std::string& AssetRoot() { return Read().assetRoot; }
    static void SetAssetRoot(const std::string& path) { App::Current().Folders().assetRoot = path; }
    // A file of the read-only assets, e.g. Asset("data/JsonData/LanguageText.json").
    static std::string Asset(const std::string& relative) { return AssetRoot() + "/" + relative; }
    // The assets folder next to the running executable ("<exe dir>/assets").
    static std::string DefaultAssetRoot();

private:
    static const PathState& Read() {
        static const PathState defaults;
        App* app = App::CurrentOrNull();
        return app ? app->Folders() : defaults;
    }
};

} // namespace engine
