// The one place that calls libphonenumber. It is built as a module of its own, which the phone
// finder loads at the first number it checks (see PhoneLibrary.h), so that a run that reads no
// phone number never loads libphonenumber and what it links (protobuf, ICU, abseil): loading
// them costs more than a whole small run. Its interface is PhoneModule.h's.
#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "phone/module/PhoneModule.h"

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// The room libphonenumber's instance is made in, with much to spare: it takes about 2 MB.
constexpr std::size_t InstanceRoom = std::size_t{16} << 20;

// libphonenumber's one instance, made on first use and muted: its failures come back to us as
// results. When memory runs out while it is made, its own clean-up crashes (it destroys metadata
// never made), so the room is made sure of first, and its lack thrown as std::bad_alloc.
const PhoneNumberUtil& PhoneUtil() {
    static const PhoneNumberUtil* const util = [] {
        void* room = std::malloc(InstanceRoom);
        if (room == nullptr) {
            throw std::bad_alloc();
        }
        std::free(room);
        PhoneNumberUtil* instance = PhoneNumberUtil::GetInstance();
        instance->SetLogger(new i18n::phonenumbers::NullLogger());
        return instance;
    }();
    return *util;
}

// Copies text into out, of size bytes, cut to fit, with its terminating zero.
void CopyOut(const std::string& text, char* out, std::size_t size) {
    if (size == 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

extern "C" {

// The reading of PhoneModule.h's TWendrakeReadPhoneNumber.
__attribute__((visibility("default"))) void
WendrakeReadPhoneNumber(const char* number, const char* region, TWendrakePhoneFacts* facts) {
    *facts = TWendrakePhoneFacts{};
    try {
        const PhoneNumberUtil& util = PhoneUtil();
        PhoneNumber parsed;
        if (util.Parse(number, region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
            !util.IsValidNumber(parsed)) {
            return;
        }
        std::string international, national, nationalNumber;
        util.Format(parsed, PhoneNumberUtil::INTERNATIONAL, &international);
        util.Format(parsed, PhoneNumberUtil::NATIONAL, &national);
        util.GetNationalSignificantNumber(parsed, &nationalNumber);
        CopyOut(international, facts->International, sizeof facts->International);
        CopyOut(national, facts->National, sizeof facts->National);
        CopyOut(nationalNumber, facts->NationalNumber, sizeof facts->NationalNumber);
        facts->AreaCodeDigits = std::clamp(util.GetLengthOfNationalDestinationCode(parsed), 0,
                                           static_cast<int>(nationalNumber.size()));
        facts->Valid = 1;
    } catch (const std::bad_alloc&) {
        *facts = TWendrakePhoneFacts{};
        facts->Valid = WENDRAKE_OUT_OF_MEMORY;
    } catch (...) {
        *facts = TWendrakePhoneFacts{};
        facts->Valid = -1;
    }
}

// The list of PhoneModule.h's TWendrakePhoneRegions.
__attribute__((visibility("default"))) std::size_t WendrakePhoneRegions(char* out,
                                                                        std::size_t size) {
    try {
        std::set<std::string> regions;
        PhoneUtil().GetSupportedRegions(&regions);
        std::string all;
        for (const std::string& region : regions) {
            all += region;
        }
        CopyOut(all, out, size);
        return all.size();
    } catch (const std::bad_alloc&) {
        return WENDRAKE_REGIONS_OUT_OF_MEMORY;
    } catch (...) {
        return 0;
    }
}
}
