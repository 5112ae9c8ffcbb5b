// The release table's rows against the rules the strip and the text drawing
// rely on: caption form and characters, file names, chronology, and the
// counts of wins and podiums the closing texts announce.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "script/release_table.h"

namespace {

bool CaptionCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(" &'()-./", c);
}

// The year that ends a second line, or -1 when it does not end in four digits.
int TrailingYear(const std::string& line) {
    if (line.size() < 5 || line[line.size() - 5] != ' ') return -1;
    int year = 0;
    for (size_t i = line.size() - 4; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        year = year * 10 + (line[i] - '0');
    }
    return year;
}

TEST(ReleaseTable, CaptionsAreTwoLinesOfAllowedCharacters) {
    for (int i = 0; i < kReleaseCount; ++i) {
        ASSERT_NE(releaseCaptions[i], nullptr) << "row " << i;
        const std::string caption = releaseCaptions[i];
        EXPECT_LE(caption.size(), 44u) << "row " << i << ": " << caption;
        size_t stars = 0;
        for (char c : caption) {
            if (c == '*') ++stars;
            else EXPECT_TRUE(CaptionCharacter(c)) << "row " << i << ": '" << c << "' in " << caption;
        }
        EXPECT_EQ(stars, 1u) << "row " << i << ": " << caption;
        const size_t star = caption.find('*');
        EXPECT_GT(star, 0u) << "row " << i << " has no title: " << caption;
        EXPECT_LT(star + 1, caption.size()) << "row " << i << " has no second line: " << caption;
    }
}

TEST(ReleaseTable, WinsAndPodiumsMatchTheClosingTexts) {
    int wins = 0, podiums = 0;
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string second = std::strchr(releaseCaptions[i], '*') + 1;
        const std::string placing = second.substr(0, 4);
        wins += placing == "1ST ";
        podiums += placing == "1ST " || placing == "2ND " || placing == "3RD ";
    }
    EXPECT_EQ(wins, 23) << "the closing says \"23 WINS\"";
    EXPECT_EQ(podiums, 53) << "the closing says \"53 PODIUMS\"";
}

TEST(ReleaseTable, RowsRunOldestFirst) {
    int previous = 0, first = 0;
    for (int i = 0; i < kReleaseCount; ++i) {
        const int year = TrailingYear(std::strchr(releaseCaptions[i], '*') + 1);
        ASSERT_GT(year, 0) << "row " << i << " ends in no year: " << releaseCaptions[i];
        EXPECT_GE(year, previous) << "row " << i << " is older than row " << i - 1;
        if (i == 0) first = year;
        previous = year;
    }
    EXPECT_LT(first, previous) << "the years must rise from the first row to the last";
}

TEST(ReleaseTable, PictureNamesAreDistinctLowerCaseJpegFileNames) {
    std::set<std::wstring> seen;
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::wstring& name = releasePictures[i];
        EXPECT_GT(name.size(), 4u) << "row " << i;
        EXPECT_LE(name.size(), 48u) << "row " << i;
        EXPECT_TRUE(name.size() >= 4 && name.compare(name.size() - 4, 4, L".jpg") == 0)
            << "row " << i;
        for (wchar_t c : name) {
            EXPECT_FALSE(c >= L'A' && c <= L'Z') << "row " << i << " has an upper-case letter";
            EXPECT_TRUE(c > L' ' && c < 127 && c != L'/' && c != L'\\')
                << "row " << i << " has a character outside a bare file name";
        }
        EXPECT_TRUE(seen.insert(name).second) << "row " << i << " repeats a name";
    }
}

}  // namespace
