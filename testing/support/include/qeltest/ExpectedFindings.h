#pragma once
// The texts of a deliverable's screens that the readable-text report finds
// unreadable and the deliverable has yet to mend: a list beside its sources,
// <deliverable>/expected-findings.txt, one finding a line,
//
//   <screen> | <states> [cut=<why>] [by=<what>] | <text>
//   the purchase screen | contrast | EUR1.00
//   my page | cut cut=ellipsis | Smart recommend*
//
// The screen is the name a test gives its check (ExpectScreenReadable,
// assert_readable in a scripted session), or * for any; the states are the
// report's problem words in its order ("cut,covered"), with what cuts or
// covers it when given; the text is the whole text as the report quotes it
// (\n for a line break), or its start followed by *. Lines starting with #
// are comments. A screen check passes over the findings its list names;
// each line goes when its fault is mended.

#include <string>
#include <vector>

#include "Qel/Ui/TextFinding.h"

namespace qeltest {

struct ExpectedFinding {
    std::string screen;
    std::string states;
    std::string cut;      // empty: any
    std::string by;       // empty: any
    std::string text;
    bool prefix = false;  // the text is the start of the finding's
};

// The list of the deliverable (the top folder of the tree holding it), read
// once; empty without one. A line it cannot read fails the test that asks.
const std::vector<ExpectedFinding>& ExpectedFindings(const std::string& deliverable);

// Whether the deliverable's list names the finding on the screen.
bool IsExpectedFinding(const Qel::Ui::TextFinding& finding, const std::string& screen, const std::string& deliverable);

// The line of a list that names the finding on the screen, with what cuts
// or covers it.
std::string ExpectedFindingLine(const Qel::Ui::TextFinding& finding, const std::string& screen);

}  // namespace qeltest
