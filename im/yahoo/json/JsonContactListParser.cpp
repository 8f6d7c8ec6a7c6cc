#include "json/JsonContactListParser.h"

#include <algorithm>

#include "net/HttpConnection.h"

namespace {
constexpr unsigned long kFailure = 0x80000000;
}  // namespace

JsonContactListParser::JsonContactListParser(HttpConnection* connection)
    : connection_(connection), reader_([connection](unsigned long* r) { return connection->read(r); })
{
}

JsonContactListParser::JsonContactListParser(ByteReader reader) : reader_(std::move(reader)) {}

IMString* JsonContactListParser::getNextContact(unsigned long* result)
{
    if (endOfData_) return nullptr;
    if (!inList_) {
        unsigned long seek = kFailure;
        seekFirstContact(&seek);
        if (seek != 0) {
            if (result != nullptr) *result = seek;
            return nullptr;
        }
        if (endOfData_ || !inList_) return nullptr;
    }
    unsigned long collect = kFailure;
    IMString* text = collectContactData(&collect);
    if (result != nullptr) *result = collect;
    return collect == 0 ? text : (delete text, nullptr);
}

void JsonContactListParser::seekFirstContact(unsigned long* result)
{
    for (;;) {
        unsigned long r = 0;
        int byte = reader_(&r);
        if (r != 0) {
            *result = r;
            return;
        }
        if (byte < 0) {
            endOfData_ = true;
            return;
        }
        if (byte == '[') {
            *result = 0;
            inList_ = true;
            return;
        }
    }
}

IMString* JsonContactListParser::collectContactData(unsigned long* result)
{
    // The room's size is its capacity; used counts the bytes collected. Its
    // start and size are held in locals, which the reader's calls leave
    // alone, and the plain bytes of an object stop only where the room is
    // full or the object reaches its longest.
    std::string& room = collected_;
    char* bytes = room.data();
    size_t used = 0;
    size_t limit = std::min(room.size(), static_cast<size_t>(kMaxObjectBytes));
    auto grow = [&] {
        room.resize(room.empty() ? 256 : room.size() * 2);
        bytes = room.data();
        limit = std::min(room.size(), static_cast<size_t>(kMaxObjectBytes));
    };
    auto add = [&](int byte) {
        if (used == room.size()) grow();
        bytes[used++] = static_cast<char>(byte);
    };
    int opened = 0;
    int closed = 0;
    bool inString = false;
    for (;;) {
        unsigned long r = 0;
        int byte = reader_(&r);
        if (r != 0) {
            *result = r;
            endOfData_ = true;
            return nullptr;
        }
        if (byte < 0) {
            endOfData_ = true;   // the body ended inside the list
            return nullptr;
        }
        // Inside an object a byte that is no quote or brace only adds to it;
        // one past the longest object ends the list.
        if (opened > 0 && byte != '"' && byte != '{' && byte != '}') {
            if (used == limit) {
                if (used == static_cast<size_t>(kMaxObjectBytes)) {
                    endOfData_ = true;
                    return nullptr;
                }
                grow();
            }
            bytes[used++] = static_cast<char>(byte);
            continue;
        }
        // Between objects: separators, and braces that close nothing, are
        // skipped (a stray "}" would otherwise cut the next object short).
        if (opened == 0 && (byte == ',' || (byte == '}' && !inString))) continue;
        if (opened == 0 && byte == ']') {
            listEnded_ = true;
            endOfData_ = true;
            *result = 0;
            return nullptr;
        }
        const std::string_view text(bytes, used);
        if (!inString) {
            if (byte == '"' && !isEscaped(text)) inString = true;
            else if (byte == '{') ++opened;
            else if (byte == '}') ++closed;
        } else if (byte == '"' && !isEscaped(text)) {
            inString = false;
        }
        add(byte);
        if (opened > 0 && opened == closed) {
            *result = 0;
            return new IMString(Qel::Base::String::FromUtf8(bytes, used));
        }
        if (used > static_cast<size_t>(kMaxObjectBytes)) {
            endOfData_ = true;
            return nullptr;
        }
    }
}

bool JsonContactListParser::isEscaped(IMString* text)
{
    return text != nullptr && isEscaped(text->ToUtf8());
}

bool JsonContactListParser::isEscaped(std::string_view text)
{
    if (text.empty() || text.back() != '\\') return false;
    if (text.size() == 1) return true;
    size_t count = 0;
    for (size_t i = text.size() - 1; i >= 1; --i) {
        if (text[i] != '\\') return count % 2 == 1;
        ++count;
    }
    return false;   // the run of backslashes reaches the first character
}
