// The phone-number module's two questions asked directly, as every build's answerer must answer
// them: what libphonenumber reads in a number (validity, both formats, the national number and
// the length of its area code) and which regions it knows, with texts cut to their buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "phone/module/PhoneLibrary.h"

namespace {

const TPhoneLibrary& Library() {
    const TPhoneLibrary& library = TPhoneLibrary::Get();
    EXPECT_NE(library.Read, nullptr) << library.Error;
    EXPECT_NE(library.Regions, nullptr) << library.Error;
    return library;
}

TEST(TPhoneModuleTest, ReadsWhatLibphonenumberReadsInANumber) {
    struct TCase {
        const char* Number;
        const char* Region;
        int Valid;
        const char* International;
        const char* National;
        const char* NationalNumber;
        int AreaCodeDigits;
    };
    const TCase cases[] = {
        {"+18003569377", "US", 1, "+1 800-356-9377", "(800) 356-9377", "8003569377", 3},
        {"8003569377", "US", 1, "+1 800-356-9377", "(800) 356-9377", "8003569377", 3},
        {"+442079460018", "US", 1, "+44 20 7946 0018", "020 7946 0018", "2079460018", 2},
        {"02079460018", "GB", 1, "+44 20 7946 0018", "020 7946 0018", "2079460018", 2},
        {"0307872773", "DE", 1, "+49 30 7872773", "030 7872773", "307872773", 2},
        // Not numbers of their country: nothing but the verdict.
        {"123", "US", 0, "", "", "", 0},
        {"0307872773", "GB", 0, "", "", "", 0},
    };
    const TPhoneLibrary& library = Library();
    ASSERT_NE(library.Read, nullptr);
    for (const TCase& testCase : cases) {
        TWendrakePhoneFacts facts;
        std::memset(&facts, 'x', sizeof facts); // every field must be written
        library.Read(testCase.Number, testCase.Region, &facts);
        SCOPED_TRACE(std::string(testCase.Number) + " in " + testCase.Region);
        EXPECT_EQ(facts.Valid, testCase.Valid);
        EXPECT_STREQ(facts.International, testCase.International);
        EXPECT_STREQ(facts.National, testCase.National);
        EXPECT_STREQ(facts.NationalNumber, testCase.NationalNumber);
        EXPECT_EQ(facts.AreaCodeDigits, testCase.AreaCodeDigits);
    }
}

TEST(TPhoneModuleTest, RegionsAreTwoCapitalsEachAndCutToTheirBuffer) {
    const TPhoneLibrary& library = Library();
    ASSERT_NE(library.Regions, nullptr);
    const std::size_t needed = library.Regions(nullptr, 0);
    ASSERT_GT(needed, 0u);
    ASSERT_EQ(needed % 2, 0u);
    std::string regions(needed + 1, '\xff');
    ASSERT_EQ(library.Regions(regions.data(), regions.size()), needed);
    ASSERT_EQ(regions[needed], '\0');
    regions.resize(needed);
    for (const char* region : {"US", "GB", "DE", "FR", "AU", "IT"}) {
        bool found = false;
        for (std::size_t at = 0; at < needed; at += 2) {
            found = found || regions.compare(at, 2, region) == 0;
        }
        EXPECT_TRUE(found) << region;
    }
    for (const char letter : regions) {
        EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << static_cast<int>(letter);
    }
    // A buffer too small still gets its terminating zero and nothing beyond its size.
    char small[6];
    std::memset(small, '\xff', sizeof small);
    EXPECT_EQ(library.Regions(small, 5), needed);
    EXPECT_EQ(small[4], '\0');
    EXPECT_EQ(static_cast<unsigned char>(small[5]), 0xffu);
}

} // namespace
