#include "phone/module/PhoneLibrary.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"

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

// True for the loader's messages of a failed open for want of memory: a library's segments
// that cannot be mapped, or its own bookkeeping that cannot be allocated.
bool SaysOutOfMemory(std::string_view reason) {
    return reason.find("failed to map segment") != std::string_view::npos ||
           reason.find("annot allocate memory") != std::string_view::npos ||
           reason.find("out of memory") != std::string_view::npos;
}

// libphonenumber makes its one instance under pthread_once, and an exception thrown there (memory
// that runs out) unwinds through the C library's own frame, for which the C library loads
// libgcc_s at that moment; with no memory left that load fails and the C library aborts. Asking
// for a backtrace makes it load libgcc_s now, while the module has just brought it in; a
// backtrace that comes back empty means it could not.
void LoadUnwinder() {
    void* frame = nullptr;
    if (::backtrace(&frame, 1) < 1) {
        throw std::bad_alloc();
    }
}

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
            if (reason != nullptr && SaysOutOfMemory(reason)) {
                throw std::bad_alloc();
            }
            Error = reason != nullptr ? reason : "cannot load " + candidate;
            return;
        }
        LoadUnwinder();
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
