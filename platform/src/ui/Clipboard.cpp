/*
 * Keeps a bounded, newest-first history of copied items in one shared instance, and hands out new
 * copies filtered by a mask of data types.
 */
#include "Qel/Ui/Clipboard.h"

#include "Qel/Base/Collection/ArrayList.h"

namespace Qel { namespace Ui {

Clipboard* Clipboard::GetInstance() {
    static Clipboard clipboard;
    return &clipboard;
}

result Clipboard::CopyItem(const ClipboardItem& item) {
    if (!item.GetData()) return E_INVALID_ARG;
    items_.insert(items_.begin(), item);
    // Items enter at the front, so the one dropped at the limit is the oldest.
    if (static_cast<int>(items_.size()) > MAX_ITEMS) items_.pop_back();
    return E_SUCCESS;
}

Base::Collection::IList* Clipboard::RetrieveItemsN(unsigned long dataTypes) {
    // The list owns its elements: deleting it also frees the copies inside. The caller has to
    // delete the list.
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    list->Construct();
    for (const ClipboardItem& item : items_)
        if (item.GetDataType() & dataTypes) list->Add(new ClipboardItem(item));
    if (list->GetCount() == 0) {
        delete list;
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return list;
}

ClipboardItem* Clipboard::RetrieveLatestItemN(unsigned long dataTypes) {
    // The front is the newest, so the first match is the latest item; the caller owns the copy.
    for (const ClipboardItem& item : items_)
        if (item.GetDataType() & dataTypes) {
            SetLastResult(E_SUCCESS);
            return new ClipboardItem(item);
        }
    SetLastResult(E_OBJ_NOT_FOUND);
    return nullptr;
}

}}  // namespace Qel::Ui
