#pragma once
// Parses an XML reply into one flat map: text elements by name (repeated
// names become a list of their texts, in document order) and every element
// with attributes as a record (element name -> text or "0", attribute name
// -> value) under "0", "1", ... in document order. No entity expansion, no
// DTD loading, no network access.

#include <utility>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "ResultBean.h"

class SXmlParser {
public:
    // Parses the reply and offers the map to the bean; a body that does not
    // parse marks the bean unparsed.
    void deserialize(ResultBean* bean, Qel::Base::ByteBuffer* reply);
    // The parse alone: a new map the caller owns (empty for a reply that
    // does not parse).
    Qel::Base::Collection::HashMap* parsingN(Qel::Base::ByteBuffer* reply);
    // False after a parse of a body that was not a whole document.
    bool Whole() const { return whole_; }

private:
    void Walk(void* node, Qel::Base::Collection::HashMap& map);
    // An element's or attribute's name as text; the document's names are
    // shared by all its nodes, so each is converted once a parse.
    const Qel::Base::String& Name(const unsigned char* name);
    std::vector<std::pair<const unsigned char*, Qel::Base::String>> names_;   // of the document parsed
    Qel::Base::String unkept_;   // a name past the kept ones
    int records_ = 0;
    bool whole_ = true;
};
