#pragma once
// Reads JSON text one UTF-16 code unit at a time for the forgiving parse of
// JSONObject and JSONArray. One thread at a time; the tokener keeps its own
// copy of the text, or reads the caller's where the caller keeps it for the
// tokener's whole life (the objects' constructors).
//
// Containers deeper than kMaxDepth levels end the parse: the tokener then
// behaves as if the text had ended, so a hostile answer cannot exhaust the
// stack.

#include "Qel/Base/Object.h"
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
    wchar_t next();
    void back();
    IMString next(int n);
    wchar_t nextClean();
    // The string up to the closing quote (already past the opening one), or
    // none when unterminated, broken by a line end or badly escaped.
    IMString* nextString(wchar_t quote);
    // The next value, or none (null, nothing usable). The caller owns it.
    Qel::Base::Object* nextValue();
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

private:
    // A number, boolean or text for unquoted text that is not empty.
    static Qel::Base::Object* UnquotedValue(const IMString& text, wchar_t first);
    // Appends count units of the source from start.
    void AppendRun(IMString& text, int start, int count) const;

    int position_ = 0;
    IMString own_;                // the text when the tokener keeps its own
    const IMString& source_;      // never changed: units_ stays valid
    const mchar* units_ = nullptr;
    int length_ = 0;
    bool lastAtEnd_ = false;   // the last next() found the end and did not move
    int depth_ = 0;
};
