/*
 * Parses a search condition in one pass from left to right, with no backtracking. A small cursor
 * class skips blanks and takes one token at a time, and ParseSearchCondition calls it in the fixed
 * order column, operator, quoted value, then AND or the end. The first token that does not fit
 * ends the parse with false.
 */
#include "content/SearchCondition.h"

#include <cctype>

namespace Qel { namespace Content { namespace Internal {

namespace {

// Keeps a reference to the text, so the string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    // The cast matters: isspace is undefined for a negative char, which a UTF-8 byte can be.
    void SkipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool AtEnd() {
        SkipBlanks();
        return at_ == text_.size();
    }
    bool Word(std::string& word) {
        SkipBlanks();
        std::size_t start = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
        word = text_.substr(start, at_ - start);
        return !word.empty();
    }
    bool Operator(std::string& op) {
        SkipBlanks();
        // at_ never passes the text's size, so compare cannot throw; at the end it sees an empty
        // piece, which is unequal.
        if (text_.compare(at_, 2, "<>") == 0) {
            op = "<>";
            at_ += 2;
            return true;
        }
        if (at_ < text_.size() && text_[at_] == '=') {
            op = "=";
            ++at_;
            return true;
        }
        std::string word;
        if (!Word(word)) return false;
        for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        op = word;
        return op == "LIKE";
    }
    // A text in single quotes; '' inside stands for one quote.
    bool Quoted(std::string& value) {
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != '\'') return false;
        ++at_;
        value.clear();
        while (at_ < text_.size()) {
            // For 'It''s' the second quote is followed by another, so one quote is kept and the
            // value is It's; a quote followed by anything else closes the text.
            char ch = text_[at_++];
            if (ch != '\'') {
                value += ch;
            } else if (at_ < text_.size() && text_[at_] == '\'') {
                value += '\'';
                ++at_;
            } else {
                return true;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

// On false, terms may still hold the comparisons read before the failure, so use them only after
// true.
bool ParseSearchCondition(const std::string& text, std::vector<SearchTerm>& terms) {
    terms.clear();
    Reader reader(text);
    if (reader.AtEnd()) return true;
    for (;;) {
        SearchTerm term;
        std::string column;
        if (!reader.Word(term.column) || !ContentIndex::ColumnOf(term.column, column) || !reader.Operator(term.op) ||
            !reader.Quoted(term.value)) {
            return false;
        }
        terms.push_back(term);
        if (reader.AtEnd()) return true;
        std::string joiner;
        if (!reader.Word(joiner)) return false;
        for (char& ch : joiner) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Sixteen terms are accepted; an AND after the sixteenth fails.
        if (joiner != "AND" || terms.size() >= 16) return false;
    }
}

}}}  // namespace Qel::Content::Internal
