/*
 * Turns lines of country text into sorted rows and answers lookups from them. Both initializers
 * hand their lines to GetArrayN, which fills all_ and distinct_, and then call GetGroupedCountN;
 * that order matters because the letter counts describe the distinct_ rows just built. The lookups
 * by code walk all_, while Calculate and Search give positions in distinct_, so their results must
 * not be used as indexes into all_.
 */
#include "CountryGet.h"

#include <algorithm>

#include "Qel/Io/File.h"

using Qel::Base::String;

const char* const CountryGet::FILE_PATH = "/Res/data/Contry.txt";

namespace {

// Up to three fields split at "," and line breaks; missing ones are empty.
std::vector<String> Fields(const std::string& line) {
    std::vector<String> fields;
    std::string field;
    for (char c : line) {
        if (c == ',' || c == '\n' || c == '\r') {
            // A comma ends a field even when it is empty, so "X,,262" keeps 262 as the third
            // field. A line break ends only a field with text, so "\r\n" adds no blank one.
            if (c == ',' || !field.empty()) fields.push_back(String::FromUtf8(field));
            field.clear();
            if (fields.size() == 3) break;
        } else {
            field += c;
        }
    }
    if (!field.empty() && fields.size() < 3) fields.push_back(String::FromUtf8(field));
    // GetArrayN reads f[0] to f[2] unchecked, so a short line must still give three fields.
    fields.resize(3);
    return fields;
}

String Upper(const String& text) {
    String out;
    text.ToUpper(out);
    return out;
}

}  // namespace

void CountryGet::Initialize() {
    Qel::Io::File file;
    std::vector<std::string> lines;
    if (file.Construct(String(FILE_PATH), String("r")) == E_SUCCESS) {
        String line;
        while (file.Read(line) == E_SUCCESS) lines.push_back(line.ToUtf8());
    }
    GetArrayN(std::move(lines));
    GetGroupedCountN();
}

void CountryGet::InitializeFromText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The line break stays with its line, and a last line without one runs to the end of the
        // text: "ab\ncd" gives "ab\n" and "cd".
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    GetArrayN(std::move(lines));
    GetGroupedCountN();
}

void CountryGet::GetArrayN(std::vector<std::string> lines) {
    all_.clear();
    distinct_.clear();
    std::vector<String> kept;
    for (const std::string& line : lines) {
        String text = String::FromUtf8(line);
        if (text.GetLength() > 2) kept.push_back(text);
    }
    std::sort(kept.begin(), kept.end());   // ordinal: by name, then the rest of the line
    for (const String& line : kept) {
        std::vector<String> f = Fields(line.ToUtf8());
        all_.push_back(std::make_unique<CountryField>(f[0], f[1], f[2]));
        // The lines are sorted by now, so of several rows with one name the one whose line sorts
        // first is kept.
        bool seen = std::any_of(distinct_.begin(), distinct_.end(),
                                [&](const auto& row) { return row->name.Equals(f[0], false); });
        if (!seen) distinct_.push_back(std::make_unique<CountryField>(f[0], f[1], f[2]));
    }
}

// Relies on the sorted order, since the letter only moves forward. With Albania, Algeria and
// Belgium, reaching B stores 2 for A, and the step after the loop stores 1 for B; group 0 is then
// A and group 1 is B. Letters without rows get no group.
void CountryGet::GetGroupedCountN() {
    letterCounts_.clear();
    groupLetters_.clear();
    char letter = 'A';
    int count = 0;
    for (size_t i = 0; i < distinct_.size() && letter <= 'Z'; ++i) {
        String name = Upper(distinct_[i]->name);
        if (name.GetLength() == 0) continue;
        auto first = name[0];
        while (first > letter && letter <= 'Z') {
            if (count >= 1) letterCounts_[letter] = count;
            ++letter;
            count = 0;
        }
        if (first == letter) ++count;   // before the current letter or past "Z": in no group
    }
    if (count >= 1 && letter <= 'Z') letterCounts_[letter] = count;
    int group = 0;
    for (const auto& [l, n] : letterCounts_) groupLetters_[group++] = l;
}

String CountryGet::GetDefaultCountry(const String& mcc, String& code) const {
    for (const auto& row : all_) {
        if (row->mobileCountryCode == mcc) {
            code = row->callingCode;
            return row->name;
        }
    }
    return String();
}

String CountryGet::GetDefaultCountry(const String& code) const {
    // Several countries can share a calling code; the one sorted first wins.
    for (const auto& row : all_) {
        if (row->callingCode == code) return row->name;
    }
    return String();
}

// Adds up the sizes of the groups before this one: with 3 rows under A and 2 under B, item 1 of
// group 2 is at 3 + 2 + 1 = 6.
int CountryGet::Calculate(int group, int item) const {
    int position = item;
    for (int g = 0; g < group; ++g) {
        auto letter = groupLetters_.find(g);
        if (letter != groupLetters_.end()) position += letterCounts_.at(letter->second);
    }
    return position;
}

std::vector<int> CountryGet::Search(const String& text) const {
    std::vector<int> hits;
    // An empty search gives no hits rather than the whole list.
    if (text.GetLength() == 0) return hits;
    String wanted = Upper(text);
    for (size_t i = 0; i < distinct_.size(); ++i) {
        int at = -1;
        if (Upper(distinct_[i]->name).IndexOf(wanted, 0, at) == E_SUCCESS) hits.push_back(static_cast<int>(i));
    }
    return hits;
}
