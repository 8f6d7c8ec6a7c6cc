/*
 * Reads the string table and the C++ sources as plain text with regular expressions, so the
 * application is not launched. The table becomes a map from key to text, and the sources give the
 * set of keys they name. The first check goes from the keys used to the table; the second goes
 * over the whole table and counts the placeholders in each text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// A file that cannot be opened reads as an empty string, so a wrong path to the table shows up as
// every used key missing.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Every string key the application's code names is in the English table,
// and the texts that take arguments have exactly the placeholders the code passes.
TEST(StringsTest, EveryKeyUsedIsThereWithItsPlaceholders) {
    std::string table = Read(std::string(SONARA_RES) + "/String/values/strings.xml");
    std::map<std::string, std::string> texts;
    // The text ends at the first '<', so an entry with markup inside does not match and its key
    // counts as missing.
    std::regex entry("<string name=\"(STR_[A-Z0-9_]+)\">([^<]*)</string>");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it)
        texts[(*it)[1]] = (*it)[2];
    std::set<std::string> used;
    // The key must fill a whole u"" literal: one put together from pieces, or in a narrow literal,
    // is not seen.
    std::regex key("u\"(STR_[A-Z0-9_]+)\"");
    for (const char* folder : {SONARA_APP_SOURCES, SONARA_APP_SOURCES "/../service", SONARA_APP_SOURCES "/../ui"}) {
        for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
            std::string path = f.path().string();
            if (path.find("/tests/") != std::string::npos || (f.path().extension() != ".cpp" && f.path().extension() != ".h"))
                continue;
            std::string code = Read(path);
            for (auto it = std::sregex_iterator(code.begin(), code.end(), key); it != std::sregex_iterator(); ++it)
                used.insert((*it)[1]);
        }
    }
    used.erase("STR_NULL");
    for (const std::string& k : used) EXPECT_TRUE(texts.count(k)) << k << " is not in the string table";
    // Counts %s, %d, %ls and %ld; "%d of %ls" gives 2. A form such as %f or %1$s is not counted.
    std::regex placeholder("%l?[sd]");
    std::map<std::string, int> arguments = {{"STR_IS_NOW_PLAYING", 1},
                                            {"STR_MAXIMUM_NUMBER_OF_TRACKS", 1},
                                            {"STR_RECENT_PLAYED_TRACKS_DESCRIPTION", 1},
                                            {"STR_SELECTION_COUNT_TRACK", 1},
                                            {"STR_PLAYLISTS_SELECTED", 1},
                                            {"STR_TOOLTIP_ADD", 1},
                                            {"STR_ALBUMS_SELECTED", 1},
                                            {"STR_ITEM_SELECTED", 1},
                                            {"STR_SIGN_IN_FAILED", 1},
                                            {"STR_BUY_ITEMS_NOW", 1},
                                            {"STR_N_ALBUMS", 1},
                                            {"STR_N_TRACKS", 1},
                                            {"STR_BASKET_MSG_PAY_CARD_CONFIRM", 1}};
    for (const auto& [k, text] : texts) {
        int count = static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), placeholder),
                                                   std::sregex_iterator()));
        // A key without an entry above must have no placeholder, even if no source names it. A new
        // text with an argument therefore needs its entry in the map.
        EXPECT_EQ(count, arguments.count(k) ? arguments[k] : 0) << k;
    }
}
