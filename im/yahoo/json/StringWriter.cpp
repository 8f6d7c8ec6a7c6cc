#include "json/StringWriter.h"

void StringWriter::write(char c) { text_.Append(static_cast<mchar>(static_cast<unsigned char>(c))); }

void StringWriter::write(IMString text) { text_.Append(text); }

void StringWriter::write(IMString text, int offset, int count)
{
    IMString part;
    if (!IsFailed(text.SubString(offset, count, part))) text_.Append(part);
}

void StringWriter::write(const char* bytes, int offset, int count)
{
    if (bytes == nullptr) return;
    for (int i = 0; i < count; ++i) write(bytes[offset + i]);
}
