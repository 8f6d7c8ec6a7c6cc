#pragma once
// The country table from the resource file "/Res/data/Contry.txt": one
// country per line, "name,calling code,mobile country code". Rows are
// sorted by line; the distinct rows (first of each name, case-insensitive)
// feed the country list, grouped by the capital their name starts with.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CountryField.h"

class CountryGet {
public:
    static const char* const FILE_PATH;

    CountryGet() = default;
    virtual ~CountryGet() = default;
    // Builds the table; a missing file leaves it empty.
    void Initialize();
    // The same from the text of a table file.
    void InitializeFromText(const std::string& text);

    // Name of the first row with that mobile country code, its calling code
    // written to code; empty (code unchanged) when none.
    Qel::Base::String GetDefaultCountry(const Qel::Base::String& mcc, Qel::Base::String& code) const;
    // Name of the first row with that calling code; empty when none.
    Qel::Base::String GetDefaultCountry(const Qel::Base::String& code) const;

    const std::vector<std::unique_ptr<CountryField>>& AllRows() const { return all_; }
    const std::vector<std::unique_ptr<CountryField>>& DistinctRows() const { return distinct_; }
    // Letter -> number of distinct rows of that initial (letters with rows only).
    const std::map<char, int>& LetterCounts() const { return letterCounts_; }
    // Group index -> letter, alphabetical.
    const std::map<int, char>& GroupLetters() const { return groupLetters_; }
    // Position in the distinct rows of item `item` of group `group`.
    int Calculate(int group, int item) const;
    // Positions of the distinct rows whose name contains text (any case).
    std::vector<int> Search(const Qel::Base::String& text) const;

private:
    void GetArrayN(std::vector<std::string> lines);
    void GetGroupedCountN();

    std::vector<std::unique_ptr<CountryField>> all_;
    std::vector<std::unique_ptr<CountryField>> distinct_;
    std::map<char, int> letterCounts_;
    std::map<int, char> groupLetters_;
};
