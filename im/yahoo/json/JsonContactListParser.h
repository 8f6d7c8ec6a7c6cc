#pragma once
// Cuts the contact-list answer into the texts of its single objects while it
// streams in: skips to the first "[" of the body, then returns one complete
// object ("{" to its matching "}") per call, read byte by byte from the
// connection. The connection stays the caller's. One thread.
//
// The list ends at its closing "]" (none with result 0). A body that ends
// inside the list, a failing read or an object longer than kMaxObjectBytes
// end it with a failure result, so a cut answer is told from a whole one.
// Object texts are decoded as UTF-8.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/IMString.h"

class HttpConnection;

class JsonContactListParser {
public:
    static constexpr int kMaxObjectBytes = 64 * 1024;
    // Gives the next byte (0..255) with result 0, or -1 at the end.
    using ByteReader = std::function<int(unsigned long*)>;

    explicit JsonContactListParser(HttpConnection* connection);
    explicit JsonContactListParser(ByteReader reader);

    // A new string with the next object's text, or none.
    IMString* getNextContact(unsigned long* result);
    void seekFirstContact(unsigned long* result);
    IMString* collectContactData(unsigned long* result);
    static bool isEscaped(IMString* text);
    static bool isEscaped(std::string_view text);

    // True once the closing "]" of the list was read.
    bool ReachedListEnd() const { return listEnded_; }

private:
    bool inList_ = false;
    bool endOfData_ = false;
    HttpConnection* connection_ = nullptr;
    ByteReader reader_;
    bool listEnded_ = false;
    std::string collected_;   // room for the object being collected, kept for the next
};
