#pragma once
// Splits a text into tokens at any of a set of delimiter characters. The
// delimiters are never returned and runs of delimiters yield no empty
// tokens ("a;;b" gives "a", "b"). The tokenizer copies the text; one owner,
// one thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class StringTokenizer {
public:
    explicit StringTokenizer(const String& text, const String& delimiters = String(u" \t\n\r\f"));

    bool HasMoreTokens() const;
    // The next token; E_OUT_OF_RANGE (token unchanged) when none is left.
    result GetNextToken(String& token);
    // The number of tokens not yet taken.
    int GetTokenCount() const;

private:
    bool IsDelimiter(mchar ch) const;
    int SkipDelimiters(int from) const;

    String text_;
    String delimiters_;
    int position_ = 0;
};

}}}  // namespace Qel::Base::Utility
