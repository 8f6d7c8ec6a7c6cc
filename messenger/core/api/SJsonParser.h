#pragma once
// Parses a JSON reply into one flat map: booleans and numbers by their own
// names at any depth (the first of a name wins); strings likewise until the
// walk first descends into a node that has a following sibling, from then
// on every string in document order goes to one list under "0".

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "ResultBean.h"

class SJsonParser {
public:
    void deserialize(ResultBean* bean, Qel::Base::ByteBuffer* reply);
    // A new map the caller owns (empty for a reply that does not parse).
    Qel::Base::Collection::HashMap* parsingN(Qel::Base::ByteBuffer* reply);
    // False after a parse of a body that was not one whole JSON value (a
    // bean offered it is marked unparsed).
    bool Whole() const { return whole_; }

private:
    void Walk(const void* node, Qel::Base::Collection::HashMap& map, Qel::Base::Collection::ArrayList& strings);
    bool inArray_ = false;
    bool whole_ = true;
};
