#pragma once
// Composes the XML body of a POST call from its description: position 0
// the body type, then one map of fields (registration, privacy, profile) or
// one record per element (every other type). Root element "param", no
// declaration, no indentation; record contents as CDATA.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"

class SXmlCreate {
public:
    // A new buffer the caller owns; null when the description is malformed
    // or the writer fails.
    static Qel::Base::ByteBuffer* Compose(Qel::Base::Collection::IList* list);
    static Qel::Base::ByteBuffer* Serialize(Qel::Base::Collection::IList* list) { return Compose(list); }
};
