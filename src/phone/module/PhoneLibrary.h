// libphonenumber as the phone finder reaches it: through the module built beside the program
// (PhoneNumberModule.cpp), found and loaded at the first need and kept for the run, so that a run
// that reads no number never loads it. When the module is missing or is not ours, Read and
// Regions are null and Error says why; when memory runs out while it loads, Get throws
// std::bad_alloc (and the next call tries again). The module's interface is PhoneModule.h's.
#pragma once

#include <string>

#include "phone/module/PhoneModule.h"

class TPhoneLibrary {
public:
    // The library, loaded by the first call; any thread may call.
    static const TPhoneLibrary& Get();

    TWendrakeReadPhoneNumber Read = nullptr;
    TWendrakePhoneRegions Regions = nullptr;
    std::string Error; // why the module is missing, when Read is null

private:
    TPhoneLibrary();
};
