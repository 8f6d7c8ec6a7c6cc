#pragma once
// Reads JSON text one UTF-16 code unit at a time for the forgiving parse of
// JSONObject and JSONArray. One thread at a time; the tokener keeps its own
// copy of the text, or reads the caller's where the caller keeps it for the
// tokener's whole life (the objects' constructors).
//
// Containers deeper than kMaxDepth levels end the parse: the tokener then
// behaves as if the text had ended, so a hostile answer cannot exhaust the
// stack.

#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "json/JSONObject.h"
#include "runtime/IMString.h"

class JSONTokener {
public:
    static constexpr int kMaxDepth = 64;

    explicit JSONTokener(IMString text);
    // Reads text in place: it must stay, unchanged, while the tokener lives.
    explicit JSONTokener(const IMString* text);
    ~JSONTokener() = default;
    JSONTokener(const JSONTokener&) = delete;
    JSONTokener& operator=(const JSONTokener&) = delete;

    bool more() const;
    wchar_t next()
    {
        if (position_ >= length_) {
            lastAtEnd_ = true;
            return 0;
        }
        lastAtEnd_ = false;
        return units_[position_++];
    }
    void back()
    {
        // Stepping back over the end would read the last character twice
        // and could make an unterminated container parse itself without end.
        if (lastAtEnd_) {
            lastAtEnd_ = false;
            return;
        }
        if (position_ > 0) --position_;
    }
    IMString next(int n);
    // The next unit that is not white space or part of a comment.
    wchar_t nextClean()
    {
        // Units outside comments are taken here; a comment's start goes the
        // long way.
        for (;;) {
            if (position_ >= length_) {
                lastAtEnd_ = true;
                return 0;
            }
            const mchar c = units_[position_];
            if (c == '/' || c == '#') return NextCleanPastComments();
            ++position_;
            lastAtEnd_ = false;
            if (c == 0 || c > ' ') return c;
        }
    }
    // The string up to the closing quote (already past the opening one), or
    // none when unterminated, broken by a line end or badly escaped.
    IMString* nextString(wchar_t quote);
    // The next value, or none (null, nothing usable). The caller owns it.
    Qel::Base::Object* nextValue();
    // An object's key's units onto the end of texts: a text, or the text
    // of a number or boolean. False when there is none usable (some units
    // may have been added then).
    bool nextKey(std::u16string& texts);
    IMString nextTo(wchar_t delimiter);
    IMString nextTo(IMString delimiters);
    wchar_t skipTo(wchar_t to);
    void skipPast(IMString to);
    static int dehexchar(wchar_t c);
    IMString toString() const;

    // Nesting of the containers being parsed; Enter fails past kMaxDepth and
    // then ends the text.
    bool Enter();
    void Leave() { --depth_; }
    // The members of the objects this tokener is parsing; room for a few
    // objects of a handful at the first.
    JSONObject::ParseStack& parseStack()
    {
        if (parseStack_.members.capacity() == 0) {
            parseStack_.members.reserve(16);
            parseStack_.texts.reserve(128);
        }
        return parseStack_;
    }

    // The elements of the arrays this tokener is parsing, each array's above
    // those of the arrays around it.
    std::vector<Qel::Base::Object*>& elementStack()
    {
        if (elementStack_.capacity() == 0) elementStack_.reserve(16);
        return elementStack_;
    }

private:
    // A number, boolean or text for unquoted text that is not empty.
    static Qel::Base::Object* UnquotedValue(const IMString& text, wchar_t first);
    // The value of an unquoted run (not empty) that is true, false, null or
    // a short decimal number, told from its units without making a text;
    // false for any other run, which then takes the general path.
    static bool PlainUnquoted(const mchar* units, int length, Qel::Base::Object*& value);
    // The string up to the closing quote onto the end of text (an IMString
    // that is empty before, or key texts); false as for nextString.
    template <typename Text>
    bool ReadString(wchar_t quote, Text& text);
    // nextClean from a unit that may start a comment.
    wchar_t NextCleanPastComments();
    // Appends count units of the source from start.
    void AppendRun(IMString& text, int start, int count) const;
    void AppendRun(std::u16string& text, int start, int count) const { text.append(units_ + start, count); }

    int position_ = 0;
    IMString own_;                // the text when the tokener keeps its own
    const IMString& source_;      // never changed: units_ stays valid
    const mchar* units_ = nullptr;
    int length_ = 0;
    bool lastAtEnd_ = false;   // the last next() found the end and did not move
    int depth_ = 0;
    JSONObject::ParseStack parseStack_;
    std::vector<Qel::Base::Object*> elementStack_;
};
