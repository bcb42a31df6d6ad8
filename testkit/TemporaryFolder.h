// A fresh folder of its own in the system's temporary folder (TMPDIR), made with a unique name
// that begins with a label, and removed with everything in it when the owner goes. Nothing
// outside it is ever touched; no other folder is ever removed in its name.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

class TTemporaryFolder {
public:
    // label shows in the folder's name, for a person looking into the temporary folder; every
    // byte but a letter, a digit, '-' and '_' becomes '-'.
    explicit TTemporaryFolder(std::string_view label) {
        std::string name = "wendrake-";
        for (char c : label) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '_';
            name += plain ? c : '-';
        }
        std::string path = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(path.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder like " + path);
        }
        Folder = std::filesystem::absolute(path);
    }
    ~TTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    // name, which may hold folders, within this folder.
    std::string PathOf(std::string_view name) const { return (Folder / name).string(); }
    // The folder with its trailing '/', as the dictionary wants the program's folder.
    std::string WithSlash() const { return Folder.string() + "/"; }

private:
    std::filesystem::path Folder;
};
