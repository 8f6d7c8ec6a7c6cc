#pragma once
// The owning list in which the store hands rows to the screens, tagged
// with the kind of its elements (0 until an operation claims it).

#include "Qel/Base/Collection/ArrayList.h"

class ArrayListBean : public Qel::Base::Collection::ArrayList {
public:
    ArrayListBean() : ArrayList(Qel::Base::Collection::ElementOwnership::Owned) { Construct(10); }
    ~ArrayListBean() override { RemoveAll(true); }

    int arrayType = 0;
};

// Element kinds of an ArrayListBean.
enum ArrayListKind {
    LIST_KIND_BUDDY_LIST_INFO = 1,
    LIST_KIND_BUDDY_SERVER_INFO = 3,
    LIST_KIND_CHAT_LIST_INFO = 5,
    LIST_KIND_CHAT_MESSAGE_INFO = 6,
    LIST_KIND_RELATION_RANK_INFO = 7,
    LIST_KIND_RELATIONSHIP_INFO = 8,
    LIST_KIND_GROUP_LIST_INFO = 9,
    LIST_KIND_GROUP_INFO = 11,
};
