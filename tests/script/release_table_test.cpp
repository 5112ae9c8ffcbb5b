// The release table's rows against the rules the strip and the text drawing
// rely on: caption form and characters, file names, chronology, and the
// counts of wins and podiums the closing texts announce.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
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

// Every second line reads "PLACE AT PARTY YEAR" (a placing or a kind of
// entry, then a party of the table's), or is an invitation ("INVITE FOR
// PARTY YEAR") or an online release ("ONLINE RELEASE SEASON YEAR"); and no
// two releases share one party of one year.
TEST(ReleaseTable, SecondLinesNamePlaceAndPartyOrTheKindOfRelease) {
    const std::regex atParty(R"(((\d)(ST|ND|RD|TH)|WILD|DEMO SHOW|PC DEMO) AT ([A-Z]+) (\d{4}))");
    const std::regex invite(R"(INVITE FOR ([A-Z]+) (\d{4}))");
    const std::regex online(R"(ONLINE RELEASE (WINTER|SPRING|SUMMER|AUTUMN) \d{4})");
    const std::set<std::string> parties = {"BYTEFJORD", "VELDRAKE", "ORMHALL",   "CINDERMEET",   "PIXELMOOR",
                                           "KORVAX",    "LUMENHAVN", "SALTGATE", "QUILLBERG",    "TARNWICK",
                                           "NIGHTLOOM", "GLASSHARBOUR", "KESTRELNET"};
    std::set<std::string> visits;
    for (int i = 0; i < kReleaseCount; ++i) {
        const std::string second = std::strchr(releaseCaptions[i], '*') + 1;
        std::smatch m;
        if (std::regex_match(second, m, atParty)) {
            if (m[2].matched) {
                const char* suffix = m[2] == "1" ? "ST" : m[2] == "2" ? "ND" : m[2] == "3" ? "RD" : "TH";
                EXPECT_EQ(m[3].str(), suffix) << "row " << i << ": " << second;
            }
            EXPECT_TRUE(parties.count(m[4].str())) << "row " << i << ": unknown party in " << second;
            EXPECT_TRUE(visits.insert(m[4].str() + " " + m[5].str()).second)
                << "row " << i << ": a second release at " << m[4] << " " << m[5];
        } else if (std::regex_match(second, m, invite)) {
            EXPECT_TRUE(parties.count(m[1].str())) << "row " << i << ": unknown party in " << second;
        } else {
            EXPECT_TRUE(std::regex_match(second, online)) << "row " << i << " reads wrongly: " << second;
        }
    }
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
