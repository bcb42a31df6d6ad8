#include "PhoneLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FileSystem.h"

namespace {

#ifdef WENDRAKE_BUILD_TREE
// True when folder (with its links resolved, as ProgramFolder gives it) lies in the build tree
// that made this program.
bool IsInsideBuildTree(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path tree =
        std::filesystem::weakly_canonical(WENDRAKE_BUILD_TREE, error);
    if (error) {
        return false;
    }
    const std::string treeFolder = tree.string() + "/";
    return folder.compare(0, treeFolder.size(), treeFolder) == 0;
}
#endif

} // namespace

const TPhoneLibrary& TPhoneLibrary::Get() {
    static const TPhoneLibrary library;
    return library;
}

// The module beside the program (a build tree), then where an installed program's lives,
// then in the build tree that made the program, for tests that run from their own folders.
// That last place is asked only by a program inside that tree: an installed program never
// loads code from wherever it was built. A build without WENDRAKE_BUILD_TREE_MODULE (a package's)
// knows no build tree at all.
TPhoneLibrary::TPhoneLibrary() {
    const std::string folder = ProgramFolder();
    std::vector<std::string> candidates = {
        folder + WENDRAKE_PHONE_MODULE,
        folder + WENDRAKE_PHONE_MODULE_FROM_BIN WENDRAKE_PHONE_MODULE};
#ifdef WENDRAKE_BUILD_TREE
    if (IsInsideBuildTree(folder)) {
        candidates.emplace_back(WENDRAKE_PHONE_MODULE_BUILT WENDRAKE_PHONE_MODULE);
    }
#endif
    for (const std::string& candidate : candidates) {
        if (!FileExists(candidate)) {
            continue;
        }
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            Error = reason != nullptr ? reason : "cannot load " + candidate;
            return;
        }
        Read = reinterpret_cast<TWendrakeReadPhoneNumber>(dlsym(module, "WendrakeReadPhoneNumber"));
        Regions = reinterpret_cast<TWendrakePhoneRegions>(dlsym(module, "WendrakePhoneRegions"));
        if (Read == nullptr || Regions == nullptr) {
            Read = nullptr;
            Regions = nullptr;
            Error = candidate + " is not the phone-number module";
        }
        return;
    }
    Error = std::string(WENDRAKE_PHONE_MODULE) + " is missing beside the program and in " + folder +
            WENDRAKE_PHONE_MODULE_FROM_BIN;
}
