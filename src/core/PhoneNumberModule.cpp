// The one place that calls libphonenumber. It is built as a module of its own, which the phone
// finder loads at the first number it checks (see PhoneLibrary.h), so that a run that reads no
// phone number never loads libphonenumber and what it links (protobuf, ICU, abseil): loading
// them costs more than a whole small run. The interface is plain C, and nothing thrown crosses
// it.
#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>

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

// 1 when number (digits, after a '+' when it has one) is a valid number of its country, or of
// region (two capital letters) when it has no '+', and then its international form in
// international; 0 when it is not; -1 when the check itself failed.
__attribute__((visibility("default"))) int WendrakeCheckPhoneNumber(const char* number,
                                                                    const char* region,
                                                                    char* international,
                                                                    std::size_t size) {
    try {
        CopyOut("", international, size);
        const PhoneNumberUtil& util = PhoneUtil();
        PhoneNumber parsed;
        if (util.Parse(number, region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
            !util.IsValidNumber(parsed)) {
            return 0;
        }
        std::string formatted;
        util.Format(parsed, PhoneNumberUtil::INTERNATIONAL, &formatted);
        CopyOut(formatted, international, size);
        return 1;
    } catch (...) {
        return -1;
    }
}

// The regions libphonenumber knows, two capital letters each, back to back in out (of size
// bytes, with a terminating zero); the number of bytes they need, without the zero, or 0 when
// the call failed.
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
