#include "platform/Locations.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace {

constexpr mode_t AnyWriteBit = 0222;
// Each folder made on the way to Dic.ini, as the base folder for user settings is: the user's
// alone.
constexpr mode_t SettingsFolderMode = 0700;

// The bundled dictionary where an installed program finds it, or empty.
std::string InstalledDictionary(const std::string& exeFolder) {
    const std::string file =
        (std::filesystem::path(exeFolder) / "../share/wendrake/Full.Dic").lexically_normal();
    return FileExists(file) ? file : std::string();
}

bool IsInstalled(const std::string& exeFolder) {
    return !FileExists(exeFolder + "Full.Dic") && !InstalledDictionary(exeFolder).empty();
}

// False for an existing folder that takes no new file: the user may not write it, or it has no
// write bit for anyone, which makes it read-only on purpose, for root as well.
bool MayAddFileTo(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return true;
    }
    return (info.st_mode & AnyWriteBit) != 0 &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

std::string BundledDictionaryFile(const std::string& exeFolder) {
    const std::string beside = exeFolder + "Full.Dic";
    if (FileExists(beside)) {
        return beside;
    }
    const std::string installed = InstalledDictionary(exeFolder);
    return installed.empty() ? beside : installed;
}

std::string DicIniFile(const std::string& exeFolder) {
    const std::string beside = exeFolder + "Dic.ini";
    struct stat info {};
    if (::lstat(beside.c_str(), &info) == 0 ||
        (!IsInstalled(exeFolder) && MayAddFileTo(exeFolder))) {
        return beside;
    }
    const std::string config = UserConfigFolder();
    return config.empty() ? beside : config + "wendrake/Dic.ini";
}

std::string UserConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/') {
        std::string folder = configHome;
        return folder.back() == '/' ? folder : folder + "/";
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
        home = variable;
    } else if (const passwd* user = ::getpwuid(::getuid());
               user && user->pw_dir && user->pw_dir[0] == '/') {
        home = user->pw_dir;
    }
    if (home.empty()) {
        return {};
    }
    return home + (home.back() == '/' ? "" : "/") + ".config/";
}

void PrepareDicIniFolder(const std::string& iniFile) {
    const std::string config = UserConfigFolder();
    if (config.empty() || iniFile.rfind(config, 0) != 0) {
        return;
    }
    // Each missing folder on the way.
    const std::filesystem::path folder = std::filesystem::path(iniFile).parent_path();
    std::filesystem::path path;
    for (const std::filesystem::path& part : folder) {
        path /= part;
        ::mkdir(path.c_str(), SettingsFolderMode);
    }
}
