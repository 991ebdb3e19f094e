#pragma once
// Shared by the fuzz targets: a scratch folder of this process (removed at exit) and whole-file
// writes, for readers that take a path.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path path = [] {
        // In memory where there is a tmpfs: the readers save with fsync, which a disk makes slow.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                           : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zibbo-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

// Empties the scratch folder, so that each input starts from nothing.
inline void ClearScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Scratch(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

inline void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
