// The search fold: a letter with its mark written as one character or two
// folds alike, full case folding, a marked letter stays its own, and the
// UTF-16 form folds as the UTF-8 one.

#include <gtest/gtest.h>

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Host/TextFold.h"

using Qel::Base::String;
using Qel::Host::FoldForSearch;

namespace {

TEST(TextFoldTest, ComposedDecomposedAndFullFoldsMeet) {
    struct Case {
        const char* what;
        const char* text;
        const char* folded;
    } cases[] = {
        {"ASCII capitals", "Ann LEE <Ann@Example.ORG>", "ann lee <ann@example.org>"},
        {"a composed capital", "\xC3\x85sa", "\xC3\xA5sa"},
        {"the capital decomposed", "A\xCC\x8Asa", "\xC3\xA5sa"},
        {"the small letter decomposed", "a\xCC\x8Asa", "\xC3\xA5sa"},
        {"the angstrom sign", "\xE2\x84\xAB" "ngstr\xC3\xB6m", "\xC3\xA5ngstr\xC3\xB6m"},
        {"two marks in one order", "o\xCC\x88\xCC\xA3", "\xE1\xBB\x8D\xCC\x88"},
        {"and in the other", "o\xCC\xA3\xCC\x88", "\xE1\xBB\x8D\xCC\x88"},
        {"sharp s folds to ss", "Stra\xC3\x9F" "e", "strasse"},
        {"capital sharp s too", "STRA\xE1\xBA\x9E" "E", "strasse"},
        {"a ligature", "\xEF\xAC\x80" "ort", "ffort"},
        {"final sigma", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1\xCF\x83"},
        {"a marked letter stays its own", "Zo\xC3\xAB", "zo\xC3\xAB"},
        {"outside the basic plane", "\xF0\x90\x90\x80\xF0\x9F\x98\x80", "\xF0\x90\x90\xA8\xF0\x9F\x98\x80"},
        {"ill-formed UTF-8", "Ab\xFF" "C\xC3", "ab\xEF\xBF\xBD" "c\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FoldForSearch(std::string(c.text)), c.folded);
        EXPECT_EQ(FoldForSearch(String::FromUtf8(c.text)).ToUtf8(), c.folded);
    }
}

// What a search compares: the folded asked text inside the folded stored one.
TEST(TextFoldTest, StoredAndTypedFindEachOtherEitherWay) {
    struct Case {
        const char* stored;
        const char* typed;
        bool found;
    } cases[] = {
        {"A\xCC\x8Asa Berg", "\xC3\x85sa", true},   // stored decomposed, typed composed
        {"\xC3\x85sa Berg", "A\xCC\x8Asa", true},   // and the other way
        {"\xC3\x85sa Berg", "a\xCC\x8A", true},
        {"Stra\xC3\x9F" "e 5", "STRASSE", true},
        {"STRASSE 5", "stra\xC3\x9F" "e", true},
        {"\xC3\x85sa Berg", "asa", false},
        {"A\xCC\x8Asa Berg", "asa", false},          // the plain letter does not find the marked one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        EXPECT_EQ(FoldForSearch(std::string(c.stored)).find(FoldForSearch(std::string(c.typed))) != std::string::npos,
                  c.found);
    }
}

}  // namespace
