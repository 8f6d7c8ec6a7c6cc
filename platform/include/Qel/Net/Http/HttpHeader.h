#pragma once
// An ordered list of header fields; a name may occur several times. Names
// compare without regard to case. Fields whose name is empty or holds a
// character outside the token set, or whose value holds CR, LF or NUL, are
// refused with E_INVALID_ARG, so no caller text can add lines to a request.
// A request or response owns its header; a header passed to a session as
// its common header is copied. One thread at a time.

#include <string>
#include <utility>
#include <vector>

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http {

class HttpHeader : public Base::Object {
public:
    HttpHeader();
    HttpHeader(const HttpHeader& other);
    HttpHeader& operator=(const HttpHeader& other);
    ~HttpHeader() override;

    result AddField(const Base::String& fieldName, const Base::String& fieldValue);
    // Removes every field of that name; E_OBJ_NOT_FOUND when there is none.
    result RemoveField(const Base::String& fieldName);
    void RemoveAll();
    int GetFieldCount() const { return static_cast<int>(fields_.size()); }

    // A new list (owning its String elements) of the distinct names, in order
    // of first appearance.
    Base::Collection::IList* GetFieldNamesN() const;
    // A new enumerator (owning its String values) over the values of a
    // field, in order; null with E_OBJ_NOT_FOUND when the field is absent.
    Base::Collection::IEnumerator* GetFieldValuesN(const Base::String& fieldName) const;
    // The header as text, one "Name: value\r\n" line per field; for a
    // response exactly as received, status line included.
    Base::String* GetRawHeaderN() const;

    // Host side.
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
    void AddRawField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    void SetRawText(std::string raw) { raw_ = std::move(raw); }

private:
    std::vector<std::pair<std::string, std::string>> fields_;  // UTF-8
    std::string raw_;  // received text; empty for a built header
};

}}}  // namespace Qel::Net::Http
