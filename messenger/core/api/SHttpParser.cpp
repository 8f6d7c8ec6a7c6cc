/*
 * Reads two header fields and passes them with the raw body to the bean's SetHttpData; the body
 * itself is neither examined nor copied here.
 */
#include "SHttpParser.h"

#include <memory>

#include "Qel/Base/Collection/IEnumerator.h"

using namespace Qel::Base;

namespace {
// The last value of the field; empty when absent.
String LastValue(const Qel::Net::Http::HttpHeader& header, const char* name) {
    String last;
    std::unique_ptr<Collection::IEnumerator> values(header.GetFieldValuesN(String(name)));
    while (values && values->MoveNext() == E_SUCCESS) {
        if (auto* text = dynamic_cast<String*>(values->GetCurrent())) last = *text;
    }
    return last;
}
}  // namespace

void SHttpParser::deserialize(ResultBean* bean, ByteBuffer* reply, Qel::Net::Http::HttpHeader* header) {
    if (bean == nullptr) return;
    String length, type;
    // Without a header both texts stay empty and the body is still delivered.
    if (header != nullptr) {
        length = LastValue(*header, "Content-Length");
        type = LastValue(*header, "Content-Type");
    }
    bean->SetHttpData(reply, length, type);
}
