// libphonenumber as the phone finder reaches it: through the module built beside the program
// (PhoneNumberModule.cpp), found and loaded at the first need and kept for the run, so that a run
// that reads no number never loads it. When the module is missing or is not ours, Check and
// Regions are null and Error says why.
#pragma once

#include <cstddef>
#include <string>

class TPhoneLibrary {
public:
    using TCheck = int (*)(const char*, const char*, char*, std::size_t);
    using TRegions = std::size_t (*)(char*, std::size_t);

    // The library, loaded by the first call; any thread may call.
    static const TPhoneLibrary& Get();

    TCheck Check = nullptr;
    TRegions Regions = nullptr;
    std::string Error; // why the module is missing, when Check is null

private:
    TPhoneLibrary();
};
