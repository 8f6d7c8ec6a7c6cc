/*
 * Checks the country table that CountryGet reads from lines of name, calling code and mobile
 * country code. The first tests feed kTable or a short text through InitializeFromText and compare
 * the sorted rows, the letter groups, the lookups and the search. The last one goes through
 * Initialize and the resource file under the test's own root. The positions expected below all
 * refer to the sorted distinct rows, so a row added to kTable shifts them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CountryGet.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

const char* kTable =
    "Germany,49,262\n"
    "Austria,43,232\r\n"
    "Bahamas,1242,364\n"
    "Congo Democratic Republic,243,630\n"
    "Germany,4900,999\n"   // a second row of one name: found by its codes, not listed
    "Canada,1,302\n"
    "x\n"                  // too short: ignored
    "Belgium,32\n"         // a missing field reads empty
    "Zambia,260,645,extra\n";

TEST(CountryGetTest, RowsAreSortedDistinctAndGroupedByInitial) {
    CountryGet table;
    table.InitializeFromText(kTable);
    std::vector<std::string> names;
    for (const auto& row : table.DistinctRows()) names.push_back(row->name.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"Austria", "Bahamas", "Belgium", "Canada", "Congo Democratic Republic",
                                               "Germany", "Zambia"}));
    // Nine lines less the short "x" leave eight rows; the second Germany counts here but not among
    // the seven distinct ones.
    EXPECT_EQ(table.AllRows().size(), 8u);
    EXPECT_EQ(table.DistinctRows()[2]->mobileCountryCode.ToUtf8(), "");
    EXPECT_EQ(table.DistinctRows()[6]->mobileCountryCode.ToUtf8(), "645");
    std::map<char, int> counts{{'A', 1}, {'B', 2}, {'C', 2}, {'G', 1}, {'Z', 1}};
    EXPECT_EQ(table.LetterCounts(), counts);
    EXPECT_EQ(table.GroupLetters().at(3), 'G');
    // Group 3 is G, after A, B and C with 1 + 2 + 2 rows, so its item 0 is row 5.
    EXPECT_EQ(table.Calculate(3, 0), 5);   // Germany
    EXPECT_EQ(table.Calculate(2, 1), 4);   // Congo ...
}

TEST(CountryGetTest, LookupsByMobileCountryCodeAndCallingCode) {
    CountryGet table;
    table.InitializeFromText(kTable);
    String code("keep");
    // 999 stands only in the second Germany row, so the code becomes 4900, not 49.
    EXPECT_EQ(table.GetDefaultCountry(String("999"), code).ToUtf8(), "Germany");
    EXPECT_EQ(code.ToUtf8(), "4900");
    code = "keep";
    EXPECT_EQ(table.GetDefaultCountry(String("111"), code).ToUtf8(), "");
    // A lookup that finds nothing leaves the caller's code as it was.
    EXPECT_EQ(code.ToUtf8(), "keep");
    EXPECT_EQ(table.GetDefaultCountry(String("1242")).ToUtf8(), "Bahamas");
    EXPECT_EQ(table.GetDefaultCountry(String("7")).ToUtf8(), "");
}

TEST(CountryGetTest, SearchFindsTheTextInAnyCase) {
    CountryGet table;
    table.InitializeFromText(kTable);
    EXPECT_EQ(table.Search(String("an")), (std::vector<int>{3, 5}));   // Canada, Germany
    EXPECT_EQ(table.Search(String("")), std::vector<int>{});
    EXPECT_EQ(table.Search(String("qq")), std::vector<int>{});
    // A table without "A" names has no "A" group.
    CountryGet noA;
    noA.InitializeFromText("Benin,229,616\nChad,235,622\n");
    EXPECT_EQ(noA.LetterCounts().count('A'), 0u);
    EXPECT_EQ(noA.GroupLetters().at(0), 'B');
}

class CountryFileTest : public qeltest::HostRootTest {};

TEST_F(CountryFileTest, TheResourceFileIsReadOrMissing) {
    CountryGet empty;
    // Runs before the file is written: a missing file gives an empty table.
    empty.Initialize();
    EXPECT_TRUE(empty.AllRows().empty());
    WriteFile("Res/data/Contry.txt", kTable);
    CountryGet table;
    table.Initialize();
    EXPECT_EQ(table.DistinctRows().size(), 7u);
}

}  // namespace
