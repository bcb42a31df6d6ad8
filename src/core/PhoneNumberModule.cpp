// The one place that calls libphonenumber. It is built as a module of its own, which the phone
// finder loads at the first number it checks (see PhoneLibrary.h), so that a run that reads no
// phone number never loads libphonenumber and what it links (protobuf, ICU, abseil): loading
// them costs more than a whole small run. Its interface is PhoneModule.h's.
#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>

#include "PhoneModule.h"

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// libphonenumber's one instance, made on first use and muted: its failures come back to us as
// results.
const PhoneNumberUtil& PhoneUtil() {
    static const PhoneNumberUtil* const util = [] {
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
    } catch (...) {
        return 0;
    }
}
}
