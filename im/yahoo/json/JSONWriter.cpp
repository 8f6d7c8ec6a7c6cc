/*
 * Writes JSON to a StringWriter as the calls come, with mode_ holding what may follow: 'k' a key
 * or the object's end, 'o' a member's value, 'a' an element or the array's end, 'i' only a
 * container, 'd' nothing more. A call that does not fit returns null and writes nothing.
 */
#include "json/JSONWriter.h"

#include "json/JSONObject.h"
#include "runtime/IMValues.h"

JSONWriter::JSONWriter(StringWriter& writer) : stack_(new char[kMaxLevels]), writer_(writer) {}

JSONWriter::~JSONWriter() { delete[] stack_; }

JSONWriter* JSONWriter::append(const IMString& text)
{
    if (text.IsEmpty() || (mode_ != 'o' && mode_ != 'a')) return nullptr;
    // Commas between members are written by Key, so a member's value gets none here.
    if (comma_ && mode_ == 'a') writer_.write(',');
    writer_.write(text);
    if (mode_ == 'o') mode_ = 'k';
    comma_ = true;
    return this;
}

void JSONWriter::push(char mark)
{
    if (top_ >= kMaxLevels) return;
    stack_[top_++] = mark;
    mode_ = mark;
}

void JSONWriter::pop(char mark)
{
    if (top_ <= 0 || stack_[top_ - 1] != mark) return;
    --top_;
    // The mark uncovered is the mode of the container around, so an outer object expects a key
    // again.
    mode_ = top_ == 0 ? 'd' : stack_[top_ - 1];
}

JSONWriter* JSONWriter::end(char mark, char bracket)
{
    if (mode_ != mark) return nullptr;
    pop(mark);
    writer_.write(bracket);
    comma_ = true;
    return this;
}

JSONWriter* JSONWriter::Object()
{
    if (mode_ == 'i') mode_ = 'o';
    if (mode_ != 'o' && mode_ != 'a') return nullptr;
    append(IMString("{"));
    push('k');
    comma_ = false;
    return this;
}

JSONWriter* JSONWriter::array()
{
    if (mode_ != 'i' && mode_ != 'o' && mode_ != 'a') return nullptr;
    // Pushed before the bracket is written because append refuses mode 'i'. comma_ still describes
    // the container around: in [1,[2]] it is true, so the inner bracket gets its comma.
    push('a');
    append(IMString("["));
    comma_ = false;
    return this;
}

JSONWriter* JSONWriter::Key(IMString key)
{
    if (key.IsEmpty() || mode_ != 'k') return nullptr;
    if (comma_) writer_.write(',');
    IMString* quoted = JSONObject::quote(&key);
    writer_.write(*quoted);
    delete quoted;
    writer_.write(':');
    comma_ = false;
    mode_ = 'o';
    return this;
}

JSONWriter* JSONWriter::Value(IMString text)
{
    IMString* quoted = JSONObject::quote(&text);
    JSONWriter* done = append(*quoted);
    delete quoted;
    return done;
}

JSONWriter* JSONWriter::Value(int value) { return append(IMInteger::ToString(value)); }
JSONWriter* JSONWriter::Value(long value) { return append(IMLong::ToString(value)); }
JSONWriter* JSONWriter::Value(bool value) { return append(IMString(value ? "true" : "false")); }
JSONWriter* JSONWriter::endObject() { return end('k', '}'); }
JSONWriter* JSONWriter::endArray() { return end('a', ']'); }
