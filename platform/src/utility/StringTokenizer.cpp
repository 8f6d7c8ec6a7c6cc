/*
 * Splits text into tokens at any character found in the delimiter string. position_ is the shared
 * state: GetNextToken moves it to the end of the token it returns, while HasMoreTokens and
 * GetTokenCount look ahead from it without moving it.
 */
#include "Qel/Base/Utility/StringTokenizer.h"

namespace Qel { namespace Base { namespace Utility {

StringTokenizer::StringTokenizer(const String& text, const String& delimiters) : text_(text), delimiters_(delimiters) {}

bool StringTokenizer::IsDelimiter(mchar ch) const {
    int unused = 0;
    return !IsFailed(delimiters_.IndexOf(ch, 0, unused));
}

int StringTokenizer::SkipDelimiters(int from) const {
    while (from < text_.GetLength() && IsDelimiter(text_[from])) ++from;
    return from;
}

bool StringTokenizer::HasMoreTokens() const { return SkipDelimiters(position_) < text_.GetLength(); }

result StringTokenizer::GetNextToken(String& token) {
    // Delimiters are skipped as a run, so "a,,b" yields "a" and "b" with no empty token between
    // them.
    int start = SkipDelimiters(position_);
    if (start >= text_.GetLength()) {
        position_ = start;
        return E_OUT_OF_RANGE;
    }
    int end = start;
    while (end < text_.GetLength() && !IsDelimiter(text_[end])) ++end;
    position_ = end;
    return text_.SubString(start, end - start, token);
}

// Counts the tokens still to come, so the number shrinks as GetNextToken is called.
int StringTokenizer::GetTokenCount() const {
    int count = 0;
    int pos = SkipDelimiters(position_);
    while (pos < text_.GetLength()) {
        ++count;
        while (pos < text_.GetLength() && !IsDelimiter(text_[pos])) ++pos;
        pos = SkipDelimiters(pos);
    }
    return count;
}

}}}  // namespace Qel::Base::Utility
