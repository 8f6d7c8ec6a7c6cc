// Any text parses without fault as an object, as an array and as a value;
// every string member that is read back quotes to text that parses again
// to the same string.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "json/JSONTokener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IMString text = Qel::Base::String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    JSONObject object(text);
    JSONArray array(text);
    JSONTokener tokener(text);
    delete tokener.nextValue();

    IMHashMapEnumerator* keys = object.keys();
    while (keys->moveToNextElement()) {
        IMString* key = keys->getCurrentKey();
        IMString* value = object.optString(key);
        if (value == nullptr) continue;
        IMString* quoted = JSONObject::quote(value);
        IMString wrapped("{\"k\":");
        wrapped.Append(*quoted);
        wrapped.Append("}");
        delete quoted;
        JSONObject again(wrapped);
        IMString* back = again.optString("k");
        if (back == nullptr || !back->Equals(*value, true)) std::abort();
    }
    delete keys;
    return 0;
}
