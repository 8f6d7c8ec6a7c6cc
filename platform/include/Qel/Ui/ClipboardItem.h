#pragma once
// One item of data on the clipboard: a kind and a copy of the data (a
// String for text, HTML and paths; a Bitmap for images).

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

namespace Qel { namespace Ui {

enum ClipboardDataType {
    CLIPBOARD_DATA_TYPE_NONE = 0x00,
    CLIPBOARD_DATA_TYPE_TEXT = 0x01,
    CLIPBOARD_DATA_TYPE_HTML = 0x02,
    CLIPBOARD_DATA_TYPE_AUDIO = 0x08,
    CLIPBOARD_DATA_TYPE_IMAGE = 0x10,
    CLIPBOARD_DATA_TYPE_VIDEO = 0x20,
};

class ClipboardItem : public Base::Object {
public:
    ClipboardItem();
    ClipboardItem(const ClipboardItem& other);
    ClipboardItem& operator=(const ClipboardItem& other);
    ~ClipboardItem() override;

    // The data must be a String, or a Bitmap for images (E_INVALID_ARG else).
    result Construct(ClipboardDataType dataType, const Base::Object& data);
    ClipboardDataType GetDataType() const { return type_; }
    // The item's own copy; null before Construct.
    Base::Object* GetData() const { return data_.get(); }

private:
    void CopyFrom(const ClipboardItem& other);
    ClipboardDataType type_ = CLIPBOARD_DATA_TYPE_NONE;
    std::unique_ptr<Base::Object> data_;
};

}}  // namespace Qel::Ui
