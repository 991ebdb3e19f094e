/*
 * Settles where the game's data and assets live: the defaults come from SDL, and a data folder
 * that passes its check is stored in the current App's folder state.
 */
#include "engine/platform/Paths.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine {

bool Paths::SetPersistentDataPath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // This test decides, not the error from creating: if a plain file has that name, it fails and
    // the stored folder stays unchanged.
    if (!std::filesystem::is_directory(p, ec)) {
        Log::Error("cannot use the data folder " + p);
        return false;
    }
    App::Current().Folders().dataPath = p;
    return true;
}

std::string Paths::DefaultPersistentDataPath() {
    const App* app = App::CurrentOrNull();
    if (!app || app->Identity().name.empty()) return ".";
    char* pref = SDL_GetPrefPath(app->Identity().maker.c_str(), app->Identity().name.c_str());
    if (!pref) return ".";
    std::string p = pref;
    SDL_free(pref);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string Paths::DefaultAssetRoot() {
    char* base = SDL_GetBasePath();
    if (!base) return "assets";
    // SDL's base path already ends with a separator.
    std::string p = std::string(base) + "assets";
    SDL_free(base);
    return p;
}

} // namespace engine
