#include "runtime/IMString.h"

#include <string>

#include "runtime/IMByteBuffer.h"

bool IMString::Equals(const char* utf8, bool caseSensitive) const
{
    return Qel::Base::String::Equals(Qel::Base::String(utf8 ? utf8 : ""), caseSensitive);
}

IMString* IMString::ByteBuffertoIMString(IMByteBuffer* buffer)
{
    if (buffer == nullptr) return new IMString();
    buffer->SetPosition(0);
    const char* bytes = reinterpret_cast<const char*>(buffer->GetPointer());
    std::string text;
    for (int i = 0; bytes != nullptr && i < buffer->GetLimit() && bytes[i] != '\0'; ++i) text.push_back(bytes[i]);
    return new IMString(Qel::Base::String::FromUtf8(text));
}
