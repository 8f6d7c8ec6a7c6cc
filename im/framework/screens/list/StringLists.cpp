/*
 * Turns a store's list into a vector, copying before RemoveAll(true) deletes the strings; an empty
 * list gives an empty vector, not null.
 */
#include "screens/list/StringLists.h"

#include "Qel/Base/Collection/ArrayList.h"

std::unique_ptr<std::vector<Qel::Base::String>> TakeStrings(Qel::Base::Collection::ArrayList* list)
{
    if (list == nullptr) return nullptr;
    auto texts = std::make_unique<std::vector<Qel::Base::String>>();
    for (int i = 0; i < list->GetCount(); ++i) texts->push_back(*static_cast<Qel::Base::String*>(list->GetAt(i)));
    list->RemoveAll(true);
    delete list;
    return texts;
}
