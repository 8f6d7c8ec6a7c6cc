/*
 * Decides whether a text finding of the user interface is already listed as expected. The lists
 * are text files, one per deliverable, which ExpectedFindings reads once and caches; Parse turns
 * each line into an entry, and IsExpectedFinding compares a finding with the entries.
 * ExpectedFindingLine goes the other way and writes a finding in the layout that Parse reads.
 */
#include "include/qeltest/ExpectedFindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "qeltest/SourceRoot.h"

namespace qeltest {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The text as the report quotes it, unquoted.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Undoes the escaping of ExpectedFindingLine. A single backslash at the very end stands
        // for itself.
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// "Home | clipped cut=Panel | Wel*" gives screen Home, states clipped, cut Panel and the prefix
// "Wel". Only the first two separators count, so the text may contain one. A second plain word in
// the middle field, or an empty screen, states or text, makes the line invalid.
bool Parse(const std::string& line, ExpectedFinding& out) {
    size_t first = line.find(" | ");
    size_t second = first == std::string::npos ? first : line.find(" | ", first + 3);
    if (second == std::string::npos) return false;
    out.screen = Trim(line.substr(0, first));
    std::istringstream reason(line.substr(first + 3, second - first - 3));
    std::string word;
    while (reason >> word) {
        if (word.rfind("cut=", 0) == 0) out.cut = word.substr(4);
        else if (word.rfind("by=", 0) == 0) out.by = word.substr(3);
        else if (out.states.empty()) out.states = word;
        else return false;
    }
    std::string text = Trim(line.substr(second + 3));
    out.prefix = !text.empty() && text.back() == '*';
    if (out.prefix) text.pop_back();
    out.text = Unescape(text);
    return !out.screen.empty() && !out.states.empty() && !out.text.empty();
}

// The problem words of a finding, without a requested ellipsis.
std::string Problems(const Qel::Ui::TextFinding& f) {
    std::string states = f.States();
    // Skips the eight letters and one separator; a state of "ellipsis" alone leaves nothing.
    if (states.rfind("ellipsis", 0) == 0) states = states.size() > 9 ? states.substr(9) : std::string();
    return states;
}

}  // namespace

const std::vector<ExpectedFinding>& ExpectedFindings(const std::string& deliverable) {
    static std::map<std::string, std::vector<ExpectedFinding>> lists;
    auto found = lists.find(deliverable);
    if (found != lists.end()) return found->second;
    // The entry is made before the file is read, so bad lines are reported on the first call only.
    // References into a std::map stay valid as other lists are added.
    std::vector<ExpectedFinding>& list = lists[deliverable];
    if (deliverable.empty()) return list;
    const std::string path = std::string(QEL_SOURCE_ROOT) + "/" + deliverable + "/expected-findings.txt";
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        ExpectedFinding entry;
        if (Parse(trimmed, entry)) list.push_back(entry);
        else ADD_FAILURE() << path << ":" << number << ": not a line of expected findings: " << line;
    }
    return list;
}

bool IsExpectedFinding(const Qel::Ui::TextFinding& f, const std::string& screen, const std::string& deliverable) {
    const std::string text = f.text.ToUtf8();
    const std::string problems = Problems(f);
    for (const ExpectedFinding& e : ExpectedFindings(deliverable)) {
        if (e.screen != "*" && e.screen != screen) continue;
        // The states must match exactly, while cut and by restrict the match only if the entry
        // gives them.
        if (e.states != problems) continue;
        if (!e.cut.empty() && e.cut != f.cutBy) continue;
        if (!e.by.empty() && e.by != f.coveredBy) continue;
        if (e.prefix ? text.rfind(e.text, 0) == 0 : text == e.text) return true;
    }
    return false;
}

std::string ExpectedFindingLine(const Qel::Ui::TextFinding& f, const std::string& screen) {
    std::string line = screen + " | " + Problems(f);
    if (f.cut) line += " cut=" + f.cutBy;
    if (f.covered) line += " by=" + f.coveredBy;
    line += " | ";
    for (char ch : f.text.ToUtf8()) {
        if (ch == '\n') line += "\\n";
        else if (ch == '\\') line += "\\\\";
        else line += ch;
    }
    return line;
}

}  // namespace qeltest
