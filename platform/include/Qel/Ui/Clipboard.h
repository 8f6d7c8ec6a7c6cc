#pragma once
// The clipboard: items copied by the application (and, on this host, put
// there by the launcher's control channel, "ui clip <text>", standing in
// for other applications), newest first. Main thread only.

#include <vector>

#include "Qel/Ui/ClipboardItem.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Ui {

class Clipboard {
public:
    static constexpr int MAX_ITEMS = 20;

    static Clipboard* GetInstance();

    result CopyItem(const ClipboardItem& item);
    // New lists of copies of the items of the kinds in the mask, newest
    // first; the list owns its items (deleting it deletes them). Null with
    // E_OBJ_NOT_FOUND as last result when there is none.
    Base::Collection::IList* RetrieveItemsN(unsigned long dataTypes);
    ClipboardItem* RetrieveLatestItemN(unsigned long dataTypes);
    // Host side: forgets every item (tests).
    void Clear() { items_.clear(); }

private:
    Clipboard() = default;
    std::vector<ClipboardItem> items_;
};

}}  // namespace Qel::Ui
