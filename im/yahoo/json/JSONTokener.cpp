/*
 * Steps through JSON text by position_ and turns it into value objects. nextValue skips white
 * space and comments, then picks a path by the first unit: a quote goes to ReadString, an opening
 * bracket is put back for JSONObject or JSONArray to parse from this same tokener, and other text
 * becomes a number, boolean, null or string. The readers share position_ and lastAtEnd_: next()
 * gives 0 at the end, and a back() right after that does not move, so a reader can put back its
 * last unit without testing for the end.
 */
#include "json/JSONTokener.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Qel/Base/Integer.h"
#include "Qel/Base/Long.h"
#include "Qel/Base/Number.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "runtime/IMValues.h"

namespace {
bool IsLineEnd(wchar_t c) { return c == 0x0A || c == 0x0D; }

// A unit that may stand in an unquoted value: no control character and
// none of the characters that end one.
bool IsUnquotedUnit(wchar_t c)
{
    static const char16_t kStops[] = u",:]}/\\\"[{;=#";
    // The count of 12 leaves out the literal's closing zero. A space passes, so the run for a b,
    // is the three units before the comma; trailing spaces are trimmed later.
    return c >= ' ' && std::char_traits<char16_t>::find(kStops, 12, static_cast<char16_t>(c)) == nullptr;
}
// Whether text is the lower-case ASCII word in any letter case. Letters are
// folded as ASCII: the only other units that lower-case to ASCII letters
// give 'i' and 'k', which none of the words has.
bool IsWordInAnyCase(const mchar* units, int length, const char* word)
{
    for (int i = 0; i < length; ++i) {
        mchar u = units[i];
        if (u >= 'A' && u <= 'Z') u = static_cast<mchar>(u + ('a' - 'A'));
        // The test for the word's end comes first, so a text longer than the word stops here and
        // never reads beyond it.
        if (word[i] == 0 || u != static_cast<mchar>(word[i])) return false;
    }
    // A text that is only the start of the word, such as tru for true, gets through the loop and
    // is refused here.
    return word[length] == 0;
}

// Where the first quote, backslash, zero unit or line end at or after from
// lies (length when there is none); eight units a step where SSE2 is there.
int PlainRunEnd(const mchar* units, int from, int length, mchar quote)
{
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi16(static_cast<short>(quote));
    const __m128i escapes = _mm_set1_epi16('\\');
    const __m128i zeros = _mm_setzero_si128();
    const __m128i feeds = _mm_set1_epi16(0x0A);
    const __m128i returns = _mm_set1_epi16(0x0D);
    for (; from + 8 <= length; from += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quotes), _mm_cmpeq_epi16(v, escapes)),
                                           _mm_or_si128(_mm_cmpeq_epi16(v, zeros),
                                                        _mm_or_si128(_mm_cmpeq_epi16(v, feeds), _mm_cmpeq_epi16(v, returns))));
        const int mask = _mm_movemask_epi8(stops);
        // The byte mask has two bits for each 16-bit unit, so the lowest set bit is halved: a stop
        // at unit 3 sets bits 6 and 7, and 6 >> 1 gives 3.
        if (mask != 0) return from + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    // Handles the last units, fewer than eight, or the whole text where there is no SSE2.
    for (; from < length; ++from) {
        const mchar u = units[from];
        if (u == quote || u == '\\' || u == 0 || IsLineEnd(u)) break;
    }
    return from;
}
}  // namespace

// own_ is declared before source_ and units_, so the text is already in place when they are bound
// to it. Reordering those fields would break this.
JSONTokener::JSONTokener(IMString text)
    : own_(std::move(text)), source_(own_), units_(source_.GetPointer()), length_(source_.GetLength())
{
}

JSONTokener::JSONTokener(const IMString* text)
    : source_(*text), units_(source_.GetPointer()), length_(source_.GetLength())
{
}

bool JSONTokener::more() const { return position_ < length_; }

void JSONTokener::AppendRun(IMString& text, int start, int count) const
{
    // A text still empty takes the run directly; only a string already begun, such as one with an
    // escape in it, needs the extra copy.
    if (text.ToStdString().empty()) {
        source_.SubString(start, count, text);
        return;
    }
    IMString run;
    source_.SubString(start, count, run);
    text.Append(run);
}

IMString JSONTokener::next(int n)
{
    int start = position_;
    position_ += n;
    // Asking for more than is left gives an empty string, not a partial one, and uses up the rest:
    // with 2 units left, next(4) returns nothing and position_ becomes length_.
    if (n < 0 || start + n > length_) {
        if (position_ > length_) position_ = length_;
        lastAtEnd_ = true;
        return IMString();
    }
    IMString out;
    source_.SubString(start, n, out);
    return out;
}

wchar_t JSONTokener::NextCleanPastComments()
{
    for (;;) {
        wchar_t c = next();
        if (c == '/') {
            wchar_t d = next();
            if (d == '*') {
                for (;;) {
                    c = next();
                    if (c == 0) return 0;
                    if (c == '*') {
                        if (next() == '/') break;
                        back();
                    }
                }
                continue;
            }
            if (d == '/') {
                do {
                    c = next();
                } while (c != 0 && !IsLineEnd(c));
                continue;
            }
            // A lone slash is no comment: the unit after it goes back and the slash is handed out
            // as an ordinary unit.
            back();
            return '/';
        }
        if (c == '#') {
            do {
                c = next();
            } while (c != 0 && !IsLineEnd(c));
            continue;
        }
        if (c == 0 || c > ' ') return c;
    }
}

// The caller owns the result. On failure the position stays where reading stopped, not back at the
// opening quote.
IMString* JSONTokener::nextString(wchar_t quote)
{
    auto* text = new IMString();
    if (ReadString(quote, *text)) return text;
    delete text;
    return nullptr;
}

namespace {
// These overloads, with those of AppendRun, let one ReadString fill either an IMString value or
// the shared key texts.
void AppendUnit(IMString& text, mchar unit) { text.Append(unit); }
void AppendUnit(std::u16string& text, mchar unit) { text.push_back(unit); }
}  // namespace

template <typename Text>
bool JSONTokener::ReadString(wchar_t quote, Text& text)
{
    for (;;) {
        // The run of plain characters up to the next quote, escape or line
        // end is taken whole.
        const int run = PlainRunEnd(units_, position_, length_, static_cast<mchar>(quote));
        if (run > position_) {
            AppendRun(text, position_, run - position_);
            position_ = run;
            lastAtEnd_ = false;
        }
        wchar_t c = next();
        // A zero unit inside the text reads the same as the end, so it too leaves the string
        // unterminated.
        if (c == 0 || IsLineEnd(c)) return false;
        if (c == quote) return true;
        if (c != '\\') {
            AppendUnit(text, static_cast<mchar>(c));
            continue;
        }
        c = next();
        int digits = 0;
        switch (c) {
        case 'b': AppendUnit(text, static_cast<mchar>(0x08)); break;
        case 't': AppendUnit(text, static_cast<mchar>(0x09)); break;
        case 'n': AppendUnit(text, static_cast<mchar>(0x0A)); break;
        case 'f': AppendUnit(text, static_cast<mchar>(0x0C)); break;
        case 'r': AppendUnit(text, static_cast<mchar>(0x0D)); break;
        case 'u': digits = 4; break;
        case 'x': digits = 2; break;
        case 0: return false;
        // An escaped quote, backslash or slash stands for itself, and so does any other unit
        // without a meaning of its own.
        default: AppendUnit(text, static_cast<mchar>(c)); break;
        }
        if (digits == 0) continue;
        IMString hex = next(digits);
        int code = 0;
        // next(digits) is empty when the text ends too early, so the length test catches a cut-off
        // escape. For the digits 0041 the code goes 0, 0, 4, 65, which is A.
        bool parsed = hex.GetLength() == digits;
        for (int i = 0; parsed && i < digits; ++i) {
            int v = dehexchar(hex[i]);
            parsed = v >= 0;
            code = code * 16 + v;
        }
        if (!parsed) return false;
        AppendUnit(text, static_cast<mchar>(code));
    }
}

Qel::Base::Object* JSONTokener::nextValue()
{
    wchar_t c = nextClean();
    if (c == '"' || c == '\'') return nextString(c);
    if (c == '{' || c == '[') {
        if (depth_ >= kMaxDepth) {
            // Too deep to be a real answer: the parse ends here.
            position_ = length_;
            return nullptr;
        }
        // The container's parser reads its own opening bracket, so it is put back first.
        back();
        if (c == '{') return JSONObject::Parsed(*this);
        return JSONArray::Parsed(*this);
    }
    IMString text;
    wchar_t first = c;
    if (IsUnquotedUnit(c)) {
        // The rest of the run is taken whole; the unit that ends it is left.
        const int start = position_ - 1;
        // position_ is already past the first unit, hence the start one before it.
        int end = position_;
        while (end < length_ && IsUnquotedUnit(units_[end])) ++end;
        position_ = end;
        lastAtEnd_ = false;
        Qel::Base::Object* value = nullptr;
        // True with value still null means the word null was read, so that null is the answer and
        // not a failure.
        if (PlainUnquoted(units_ + start, end - start, value)) return value;
        source_.SubString(start, end - start, text);
    } else {
        // A comma, a closing bracket or the like stays unread for the container around, and the
        // empty text below gives no value.
        back();
    }
    text.Trim();
    if (text.IsEmpty()) return nullptr;
    return UnquotedValue(text, first);
}

bool JSONTokener::nextKey(std::u16string& texts)
{
    const wchar_t c = nextClean();
    if (c == '"' || c == '\'') {
        // Most keys are a plain run up to their closing quote: taken whole.
        const int run = PlainRunEnd(units_, position_, length_, static_cast<mchar>(c));
        // If the run stopped at an escape, a line end or the end, position_ has not moved and
        // ReadString starts again from the key's first unit.
        if (run < length_ && units_[run] == c) {
            texts.append(units_ + position_, static_cast<size_t>(run - position_));
            position_ = run + 1;
            lastAtEnd_ = false;
            return true;
        }
        return ReadString(c, texts);
    }
    // An unquoted key is read as a value and turned back into text, so it takes the value's form:
    // 0x10 becomes the key 16.
    back();
    Qel::Base::Object* value = nextValue();
    bool keyed = true;
    if (auto* text = dynamic_cast<IMString*>(value)) texts += text->ToStdString();
    else if (auto* number = dynamic_cast<Qel::Base::Number*>(value)) texts += number->ToString().ToStdString();
    else if (auto* flag = dynamic_cast<IMBoolean*>(value)) texts += flag->ToString().ToStdString();
    else keyed = false;   // null and containers make no key
    delete value;
    return keyed;
}

bool JSONTokener::PlainUnquoted(const mchar* units, int length, Qel::Base::Object*& value)
{
    // A decimal number of up to nine digits, not starting with 0, fits an
    // int and is read as the general path reads it.
    if (units[0] >= '1' && units[0] <= '9' && length <= 9) {
        // Nine digits reach at most 999999999, below the int limit of 2147483647, so the sum needs
        // no overflow check. Ten digits could pass it.
        int number = 0;
        for (int i = 0; i < length; ++i) {
            // A trailing space or a point lands here too, and the general path then trims or
            // parses the run.
            if (units[i] < '0' || units[i] > '9') return false;
            number = number * 10 + (units[i] - '0');
        }
        value = new IMInteger(number);
        return true;
    }
    // A word has no white space to trim, so its units are the value's text.
    if (length == 4 || length == 5) {
        if (IsWordInAnyCase(units, length, "true")) value = new IMBoolean(true);
        else if (IsWordInAnyCase(units, length, "false")) value = new IMBoolean(false);
        else if (!IsWordInAnyCase(units, length, "null")) return false;
        return true;
    }
    return false;
}

Qel::Base::Object* JSONTokener::UnquotedValue(const IMString& text, wchar_t first)
{
    // Only a word of four or five units can be one of the three.
    const int units = text.GetLength();
    // Words are tested again because a run with trailing spaces fails in PlainUnquoted and arrives
    // here trimmed.
    if (units == 4 || units == 5) {
        const mchar* word = text.GetPointer();
        if (IsWordInAnyCase(word, units, "true")) return new IMBoolean(true);
        if (IsWordInAnyCase(word, units, "false")) return new IMBoolean(false);
        if (IsWordInAnyCase(word, units, "null")) return nullptr;
    }
    bool numeric = (first >= '0' && first <= '9') || first == '.' || first == '-' || first == '+';
    if (!numeric) return new IMString(text);
    int length = text.GetLength();
    int value = 0;
    // 0x1F passes 1F on in base 16 and gives 31; digits that cannot be parsed give 0.
    if (first == '0' && length > 2 && (text[1] == 'x' || text[1] == 'X')) {
        IMString digits;
        text.SubString(2, digits);
        if (IsFailed(Qel::Base::Integer::Parse(digits, 16, value))) value = 0;
        return new IMInteger(value);
    }
    if (first == '0' && length <= 2) {
        if (IsFailed(Qel::Base::Integer::Parse(text, 8, value))) value = 0;
        return new IMInteger(value);
    }
    // The int is tried before the long so that small numbers stay IMInteger: 3000000000 is past
    // the int range and goes on to the long parse. What neither accepts is kept as text.
    if (!IsFailed(Qel::Base::Integer::Parse(text, value))) return new IMInteger(value);
    long wide = 0;
    if (!IsFailed(Qel::Base::Long::Parse(text, wide))) return new IMLong(wide);
    return new IMString(text);
}

IMString JSONTokener::nextTo(wchar_t delimiter)
{
    IMString text;
    for (;;) {
        wchar_t c = next();
        if (c == delimiter || c == 0 || IsLineEnd(c)) {
            // The delimiter or line end is left for the next read.
            if (c != 0) back();
            text.Trim();
            return text;
        }
        text.Append(static_cast<mchar>(c));
    }
}

IMString JSONTokener::nextTo(IMString delimiters)
{
    IMString text;
    for (;;) {
        wchar_t c = next();
        int at = -1;
        // The end is tested first, so delimiters is not searched for a 0.
        bool stop = c == 0 || IsLineEnd(c) || !IsFailed(delimiters.IndexOf(static_cast<mchar>(c), 0, at));
        if (stop) {
            if (c != 0) back();
            text.Trim();
            return text;
        }
        text.Append(static_cast<mchar>(c));
    }
}

wchar_t JSONTokener::skipTo(wchar_t to)
{
    int start = position_;
    for (;;) {
        wchar_t c = next();
        if (c == 0) {
            // When the unit is not found the whole search is undone, unlike skipPast, which then
            // moves to the end.
            position_ = start;
            lastAtEnd_ = false;
            return 0;
        }
        if (c == to) {
            back();
            return c;
        }
    }
}

void JSONTokener::skipPast(IMString to)
{
    int at = -1;
    if (IsFailed(source_.IndexOf(to, position_, at)) || at < 0) {
        position_ = length_;
        return;
    }
    // Continues after the whole match: three units found at 10 put the position at 13.
    position_ = at + to.GetLength();
}

int JSONTokener::dehexchar(wchar_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Zero is a valid digit, so callers must test for a negative result.
    return -1;
}

IMString JSONTokener::toString() const
{
    IMString text("at character");
    text.Append(position_);
    text.Append("of");
    text.Append(source_);
    return text;
}

bool JSONTokener::Enter()
{
    // A refused Enter leaves depth_ unchanged, so it must not be paired with a Leave.
    if (depth_ >= kMaxDepth) {
        position_ = length_;
        return false;
    }
    ++depth_;
    return true;
}
