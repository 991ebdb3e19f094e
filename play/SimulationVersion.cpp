/*
 * Gives out the version name fixed at build time and compares the data files on disk with the
 * hashes built in beside it, stopping at the first file that cannot be read or differs.
 */
#include "play/SimulationVersion.h"

#include "engine/storage/Cipher.h"
#include "engine/storage/Files.h"

// Generated into the build tree (cmake/SimulationVersion.cmake).
#include "zibbo_simulation_version.h"

const char* SimulationVersion() { return ZIBBO_SIMULATION_VERSION; }

std::string SimulationDataDiffers(const std::string& assetDir) {
    struct File {
        const char* path;
        const char* sha256;
    };
    // Paths here are relative to the asset folder.
    static const File kData[] = {ZIBBO_SIMULATION_DATA};
    for (const File& file : kData) {
        const std::string path = assetDir + "/" + file.path;
        auto bytes = engine::Files::ReadAll(path);
        if (!bytes) return "cannot read " + path;
        if (engine::Cipher::Sha256Hex(*bytes) != file.sha256)
            return path + " is not the one this build was made with";
    }
    return "";
}
