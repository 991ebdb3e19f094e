#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it at the
// end of the scope. Shared by the storage and saved-data tests.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zibbo-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // Undo any read-only mode a test left, or the removal fails.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Makes the folder read-only. False when that does not stop writes (the tests run as root):
    // the caller then skips.
    bool MakeReadOnly() const {
        std::filesystem::permissions(m_path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        return ::access(m_path.c_str(), W_OK) != 0;
    }

private:
    std::filesystem::path m_path;
};
