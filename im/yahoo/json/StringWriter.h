#pragma once
// The text a JSONWriter produces, kept as it is written.

#include "runtime/IMString.h"

class StringWriter {
public:
    StringWriter() = default;
    void write(char c);
    void write(IMString text);
    void write(IMString text, int offset, int count);
    // count bytes from offset, each as one character.
    void write(const char* bytes, int offset, int count);
    IMString toString() const { return text_; }

private:
    IMString text_;
};
