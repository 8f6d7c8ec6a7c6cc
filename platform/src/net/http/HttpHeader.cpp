/*
 * Keeps HTTP header fields as an ordered list of name and value pairs in which a name may occur
 * more than once, and compares names without regard to case. AddField checks both parts before it
 * stores them, and the lookups copy matches out as new objects. Beside the list, raw_ can hold a
 * header's text; GetRawHeaderN prefers it to text built from the fields.
 */
#include "Qel/Net/Http/HttpHeader.h"

#include <strings.h>

#include "net/http/OwningEnumerator.h"

namespace Qel { namespace Net { namespace Http {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;

namespace {

bool IsTokenChar(unsigned char c) {
    if (c <= 32 || c >= 127) return false;
    static const char separators[] = "()<>@,;:\\\"/[]?={}";
    // Together with the range check above, which drops controls, space, DEL and every non-ASCII
    // byte, this leaves the characters a header name may have: "X-Id" passes, "X:Id" does not.
    for (const char* s = separators; *s; ++s)
        if (c == static_cast<unsigned char>(*s)) return false;
    return true;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

HttpHeader::HttpHeader() = default;
HttpHeader::HttpHeader(const HttpHeader& other) = default;
HttpHeader& HttpHeader::operator=(const HttpHeader& other) = default;
HttpHeader::~HttpHeader() = default;

result HttpHeader::AddField(const Base::String& fieldName, const Base::String& fieldValue) {
    std::string name = fieldName.ToUtf8();
    std::string value = fieldValue.ToUtf8();
    if (name.empty()) return E_INVALID_ARG;
    for (unsigned char c : name)
        if (!IsTokenChar(c)) return E_INVALID_ARG;
    // A line break would let a value begin a field of its own, and a NUL would cut the line short
    // where it is passed on as a C string.
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return E_INVALID_ARG;
    fields_.emplace_back(std::move(name), std::move(value));
    return E_SUCCESS;
}

result HttpHeader::RemoveField(const Base::String& fieldName) {
    std::string name = fieldName.ToUtf8();
    std::size_t before = fields_.size();
    // Takes out every field of that name, so an unchanged size means there was none.
    std::erase_if(fields_, [&](const auto& field) { return SameName(field.first, name); });
    return fields_.size() == before ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

void HttpHeader::RemoveAll() {
    fields_.clear();
    raw_.clear();
}

Base::Collection::IList* HttpHeader::GetFieldNamesN() const {
    auto* names = new ArrayList(ElementOwnership::Owned);
    names->Construct();
    // Points into fields_, which does not change during the loop. The first spelling wins:
    // "Accept" and then "ACCEPT" give one entry, "Accept".
    std::vector<const std::string*> seen;
    for (const auto& field : fields_) {
        bool dup = false;
        for (const std::string* s : seen) dup = dup || SameName(*s, field.first);
        if (dup) continue;
        seen.push_back(&field.first);
        names->Add(new Base::String(field.first.c_str()));
    }
    SetLastResult(E_SUCCESS);
    return names;
}

Base::Collection::IEnumerator* HttpHeader::GetFieldValuesN(const Base::String& fieldName) const {
    std::string name = fieldName.ToUtf8();
    auto values = std::make_unique<ArrayList>(ElementOwnership::Owned);
    values->Construct();
    for (const auto& field : fields_)
        if (SameName(field.first, name)) values->Add(new Base::String(field.second.c_str()));
    if (values->GetCount() == 0) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new OwningEnumerator(std::move(values));
}

Base::String* HttpHeader::GetRawHeaderN() const {
    std::string text = raw_;
    // Built text has one line per field and no closing blank line; an empty header gives an empty
    // string, not null.
    if (text.empty())
        for (const auto& [name, value] : fields_) text += name + ": " + value + "\r\n";
    SetLastResult(E_SUCCESS);
    return new Base::String(Base::String::FromUtf8(text));
}

}}}  // namespace Qel::Net::Http
