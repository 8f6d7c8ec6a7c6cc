#pragma once
// Writes compact JSON (no white space) to a StringWriter and refuses calls
// out of order: every operation returns the writer, or none when refused,
// in which case nothing is written. Used for every request body.

#include "json/StringWriter.h"
#include "runtime/IMString.h"

class JSONWriter {
public:
    explicit JSONWriter(StringWriter& writer);
    ~JSONWriter();
    JSONWriter(const JSONWriter&) = delete;
    JSONWriter& operator=(const JSONWriter&) = delete;

    JSONWriter* Object();
    JSONWriter* array();
    JSONWriter* Key(IMString key);
    JSONWriter* Value(IMString text);
    JSONWriter* Value(int value);
    JSONWriter* Value(long value);
    JSONWriter* Value(bool value);
    JSONWriter* endObject();
    JSONWriter* endArray();

    char mode() const { return mode_; }

private:
    static constexpr int kMaxLevels = 20;

    JSONWriter* append(const IMString& text);
    void push(char mark);
    void pop(char mark);
    JSONWriter* end(char mark, char bracket);

    bool comma_ = false;
    char* stack_;
    int top_ = 0;
    char mode_ = 'i';
    StringWriter& writer_;
};
