#include "json/JSONTokener.h"

#include "Qel/Base/Integer.h"
#include "Qel/Base/Long.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "runtime/IMValues.h"

namespace {
bool IsLineEnd(wchar_t c) { return c == 0x0A || c == 0x0D; }
}  // namespace

JSONTokener::JSONTokener(IMString text) : source_(text), length_(source_.GetLength()) {}

bool JSONTokener::more() const { return position_ < length_; }

wchar_t JSONTokener::next()
{
    if (position_ >= length_) {
        lastAtEnd_ = true;
        return 0;
    }
    lastAtEnd_ = false;
    return source_.GetPointer()[position_++];
}

void JSONTokener::back()
{
    // Stepping back over the end would read the last character twice and
    // could make an unterminated container parse itself without end.
    if (lastAtEnd_) {
        lastAtEnd_ = false;
        return;
    }
    if (position_ > 0) --position_;
}

IMString JSONTokener::next(int n)
{
    int start = position_;
    position_ += n;
    if (n < 0 || start + n > length_) {
        if (position_ > length_) position_ = length_;
        lastAtEnd_ = true;
        return IMString();
    }
    IMString out;
    source_.SubString(start, n, out);
    return out;
}

wchar_t JSONTokener::nextClean()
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

IMString* JSONTokener::nextString(wchar_t quote)
{
    IMString* text = new IMString();
    for (;;) {
        wchar_t c = next();
        if (c == 0 || IsLineEnd(c)) {
            delete text;
            return nullptr;
        }
        if (c == quote) return text;
        if (c != '\\') {
            text->Append(static_cast<mchar>(c));
            continue;
        }
        c = next();
        int digits = 0;
        switch (c) {
        case 'b': text->Append(static_cast<mchar>(0x08)); break;
        case 't': text->Append(static_cast<mchar>(0x09)); break;
        case 'n': text->Append(static_cast<mchar>(0x0A)); break;
        case 'f': text->Append(static_cast<mchar>(0x0C)); break;
        case 'r': text->Append(static_cast<mchar>(0x0D)); break;
        case 'u': digits = 4; break;
        case 'x': digits = 2; break;
        case 0:
            delete text;
            return nullptr;
        default: text->Append(static_cast<mchar>(c)); break;
        }
        if (digits == 0) continue;
        IMString hex = next(digits);
        int code = 0;
        bool parsed = hex.GetLength() == digits;
        for (int i = 0; parsed && i < digits; ++i) {
            int v = dehexchar(hex[i]);
            parsed = v >= 0;
            code = code * 16 + v;
        }
        if (!parsed) {
            delete text;
            return nullptr;
        }
        text->Append(static_cast<mchar>(code));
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
        back();
        if (c == '{') return new JSONObject(this);
        return new JSONArray(this);
    }
    static const char16_t kStops[] = u",:]}/\\\"[{;=#";
    IMString text;
    wchar_t first = c;
    while (c >= ' ' && std::char_traits<char16_t>::find(kStops, 12, static_cast<char16_t>(c)) == nullptr) {
        text.Append(static_cast<mchar>(c));
        c = next();
    }
    back();
    text.Trim();
    if (text.IsEmpty()) return nullptr;
    return UnquotedValue(text, first);
}

Qel::Base::Object* JSONTokener::UnquotedValue(const IMString& text, wchar_t first)
{
    if (text.Equals(IMString("true"), false)) return new IMBoolean(true);
    if (text.Equals(IMString("false"), false)) return new IMBoolean(false);
    if (text.Equals(IMString("null"), false)) return nullptr;
    bool numeric = (first >= '0' && first <= '9') || first == '.' || first == '-' || first == '+';
    if (!numeric) return new IMString(text);
    int length = text.GetLength();
    int value = 0;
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
    position_ = at + to.GetLength();
}

int JSONTokener::dehexchar(wchar_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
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
    if (depth_ >= kMaxDepth) {
        position_ = length_;
        return false;
    }
    ++depth_;
    return true;
}
