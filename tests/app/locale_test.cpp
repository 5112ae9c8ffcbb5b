// The show drawn under other locales, set the way the dialog's toolkit sets
// them (setlocale(LC_ALL, "") from the environment): the same picture as
// under "C". Turkish upper-cases 'i' to a dotted capital, German writes
// decimals with a comma; scripts/install-deps makes both locales.

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/offscreen_session.h"
#include "platform/gpu/gpu.h"

namespace {

std::vector<uint8_t> DrawMomentUnder(const char* locale) {
    setenv("LC_ALL", locale, 1);
    const char* taken = std::setlocale(LC_ALL, "");
    EXPECT_NE(taken, nullptr) << locale << " is not installed (scripts/install-deps makes it)";
    std::vector<uint8_t> rgba;
    std::string error;
    EXPECT_TRUE(StartSession({640, 360, 1000, false, false}, &error)) << error;
    if (session.started && DrawShowFrame(30000)) ReadPicture(&rgba);
    EndSession();
    std::setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
    return rgba;
}

TEST(Locale, TheShowIsDrawnTheSameUnderEveryLocale) {
    const std::vector<uint8_t> reference = DrawMomentUnder("C");
    ASSERT_FALSE(reference.empty());
    size_t lit = 0;
    for (size_t i = 0; i < reference.size(); i += 4) lit += reference[i] + reference[i + 1] + reference[i + 2] > 30;
    ASSERT_GT(lit, reference.size() / 4 / 10) << "the moment under C is nearly black";
    for (const char* locale : {"tr_TR.UTF-8", "de_DE.UTF-8"}) {
        const std::vector<uint8_t> picture = DrawMomentUnder(locale);
        ASSERT_EQ(picture.size(), reference.size()) << locale;
        size_t differ = 0;
        for (size_t i = 0; i < picture.size(); ++i) differ += picture[i] != reference[i];
        EXPECT_EQ(differ, 0u) << locale << ": " << differ << " bytes differ from the picture under C";
    }
    EXPECT_EQ(gpu::GetLiveCounts().total(), 0);
}

}  // namespace
