/*
 * Keeps raw reply bodies and translation results in beans that own them. A body is copied, while a
 * list from the parser is taken over by pointer and answered with true, so that it leaves the map.
 */
#include "ContentBeans.h"

#include "BeanValues.h"
#include "SMSConst.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace BeanValues;

GetHttpContent::~GetHttpContent() { delete content; }

void GetHttpContent::SetHttpData(ByteBuffer* data, const String& length, const String& type) {
    if (length.GetLength() > 0) contentLength = length;
    if (type.GetLength() > 0) contentType = type;
    if (data == nullptr) return;
    auto* copy = new ByteBuffer();
    if (copy->Construct(*data) != E_SUCCESS) {
        delete copy;
        return;
    }
    // The old body is dropped only once the copy has succeeded; a failed copy leaves it in place.
    delete content;
    content = copy;
}

TranslateBean::~TranslateBean() { DeleteList(translations); }

bool TranslateBean::InsertHashMapData(String& key, Object& value) {
    if (key == SMSConst::BN_TRANSLATEDTEXT) return TakeText(value, translatedText), false;
    if (key == String("detectedSourceLanguage")) return TakeText(value, detectedSourceLanguage), false;
    ArrayList* list = AsList(value);
    if (!IsIndexKey(key) || list == nullptr || translations != nullptr) return false;
    translations = list;
    return true;
}
