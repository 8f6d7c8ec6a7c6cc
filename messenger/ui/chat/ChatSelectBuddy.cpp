#include "ChatSelectBuddy.h"

#include <memory>

#include "ArrayListBean.h"
#include "BuddyListInfoBean.h"
#include "ChatBlockBuddy.h"
#include "ChatResourceManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

ChatSelectBuddy::ChatSelectBuddy(void* callerForm) : __pCaller(static_cast<Qel::Ui::Control*>(callerForm)) {}

ChatSelectBuddy::~ChatSelectBuddy() { OnTerminating(); }

void ChatSelectBuddy::SetFormType(int formType, ArrayListBean* buddies) {
    __nFormType = formType;
    if (__pRows == nullptr) {
        __pRows = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
        __pRows->Construct(10);
    }
    __pRows->RemoveAll(true);
    __pRows->Add(new SelectedBuddyInfoBean());   // the select-all row
    for (int i = 0; buddies && i < buddies->GetCount(); ++i) {
        auto* buddy = dynamic_cast<BuddyListInfoBean*>(buddies->GetAt(i));
        if (buddy == nullptr) continue;
        auto* row = new SelectedBuddyInfoBean();
        row->buddyNo = buddy->buddyNO;
        row->profileImageName = buddy->profilePath;
        row->name = buddy->name;
        __pRows->Add(row);
    }
    __nRowCount = __pRows->GetCount();
}

bool ChatSelectBuddy::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetOrientationType();
    return true;
}

result ChatSelectBuddy::OnInitializing() {
    InitSelectedBuddyFrom(__nFormType);
    SetLayOut();
    UpdateSelectedLabel();
    SetFooterLeftButtonEnable(false);
    return E_SUCCESS;
}

result ChatSelectBuddy::OnTerminating() {
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    delete __pBlock;
    __pBlock = nullptr;
    delete __pRows;
    __pRows = nullptr;
    __nRowCount = 0;
    return E_SUCCESS;
}

void ChatSelectBuddy::InitSelectedBuddyFrom(int formType) {
    if (formType != FORM_BLOCK) return;
    SetHeaderStyle(HEADER_CHAT_OTHER, GetString(String("IDS_CAHT_BLOCK_BUDDY")), String());
    SetFooterStyle(FOOTER_BLOCK);
}

void ChatSelectBuddy::SetLayOut() {
    Rectangle area = GetClientRect();
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, area.height - STRIP_HEIGHT), true, false);
    __pList->SetName(String("IDC_SELECT_BUDDY"));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
    __pLabel = new Label();
    __pLabel->Construct(Rectangle(0, area.height - STRIP_HEIGHT, area.width, STRIP_HEIGHT),
                        GetString(String("IDS_COMMON_NO_ITEM_SELECTED")));
    __pLabel->SetTextConfig(32, LABEL_TEXT_STYLE_NORMAL);
    __pLabel->SetTextColor(Qel::Graphics::Color::COLOR_WHITE);
    __pLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pLabel->SetBackgroundColor(Qel::Graphics::Color(127, 91, 60));
    AddControl(*__pLabel);
}

void ChatSelectBuddy::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    // The list and the strip follow the client area.
    Rectangle area = GetClientRect();
    if (__pList) __pList->SetBounds(Rectangle(0, 0, area.width, area.height - STRIP_HEIGHT));
    if (__pLabel) __pLabel->SetBounds(Rectangle(0, area.height - STRIP_HEIGHT, area.width, STRIP_HEIGHT));
    RequestRedraw();
}

ListItemBase* ChatSelectBuddy::CreateItem(int index, int itemWidth) {
    auto* row = __pRows ? dynamic_cast<SelectedBuddyInfoBean*>(__pRows->GetAt(index)) : nullptr;
    if (row == nullptr) return nullptr;
    if (index == 0) {
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_MARK);
        item->AddElement(Rectangle(10, 8, itemWidth - 180, ROW_HEIGHT), ELEMENT_SELECT_ALL,
                         GetString(String("IDS_COMMON_SELECT_ALL")));
        return item;
    }
    return SetBuddyViewItem(row->profileImageName, row->name, itemWidth);
}

ListItemBase* ChatSelectBuddy::SetBuddyViewItem(const String& profileImageName, const String& name, int width) {
    auto* item = new CustomItem();
    item->Construct(Dimension(width, ROW_HEIGHT), LIST_ANNEX_STYLE_MARK);
    std::unique_ptr<Qel::Graphics::Bitmap> picture;
    if (!profileImageName.IsEmpty())
        picture.reset(QMRImageConverter::GetBitmapHomeN(String("/Home/profileImage/") + profileImageName + String(".jpg")));
    if (!picture) picture.reset(QMRImageConverter::GetResourceBitmapN(String("/chat/common/qmr_caller_id.png")));
    if (picture) item->AddElement(Rectangle(6, 6, 60, 60), ELEMENT_PICTURE, *picture);
    // Dark on the list's light rows.
    const Qel::Graphics::Color dark(17, 17, 17);
    item->AddElement(Rectangle(72, 0, width - 72 - 60, ROW_HEIGHT), ELEMENT_NAME, name, 40, dark, dark, dark);
    return item;
}

bool ChatSelectBuddy::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void ChatSelectBuddy::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus status) {
    bool checked = status == LIST_ITEM_STATUS_CHECKED;
    if (index > 0) {
        __nChecked += checked ? 1 : -1;
    } else {
        for (int row = 1; row < __nRowCount; ++row) {
            if (list.IsItemChecked(row) == checked) continue;
            list.SetItemChecked(row, checked);
            __nChecked += checked ? 1 : -1;
        }
    }
    UpdateSelectedLabel();
}

void ChatSelectBuddy::UpdateSelectedLabel() {
    if (__nChecked < 0) __nChecked = 0;
    if (__pList) __pList->SetItemChecked(0, __nRowCount > 1 && __nChecked == __nRowCount - 1);
    String text;
    if (__nChecked >= 2) text.Format(100, GetString(String("IDS_COMMON_NUMBER_ITEM_SELECTED")).GetPointer(), __nChecked);
    else text = GetString(String(__nChecked == 1 ? "IDS_COMMON_BUDDY_SELECTED" : "IDS_COMMON_NO_ITEM_SELECTED"));
    if (__pLabel) {
        __pLabel->SetText(text);
        __pLabel->RequestRedraw();
    }
    SetFooterLeftButtonEnable(__nChecked > 0);
    if (__pList) __pList->RequestRedraw();
}

void ChatSelectBuddy::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_BLOCK && __nRowCount > 1 && __pList) {
        __picked = String();
        for (int row = 1; row < __nRowCount; ++row) {
            if (!__pList->IsItemChecked(row)) continue;
            auto* bean = static_cast<SelectedBuddyInfoBean*>(__pRows->GetAt(row));
            __picked.Append(bean->buddyNo);
            __picked.Append(u',');
        }
        if (!__picked.IsEmpty()) {
            __picked.Remove(__picked.GetLength() - 1, 1);
            delete __pBlock;
            __pBlock = new ChatBlockBuddy();
            __pBlock->Init(this, __picked);
        }
    }
    ChatBase::OnActionPerformed(source, actionId);
}

void ChatSelectBuddy::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    if (requestId == ChatBlockBuddy::EVENT_DONE) {
        delete __pBlock;
        __pBlock = nullptr;
        auto* first = args && args->GetCount() > 0 ? dynamic_cast<Integer*>(args->GetAt(0)) : nullptr;
        auto* second = args && args->GetCount() > 1 ? dynamic_cast<Integer*>(args->GetAt(1)) : nullptr;
        if (first && second) {
            Pop(nullptr);
            EndSelectBuddy(first->ToInt(), second->ToInt());
            RequestRedraw();
        }
    }
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
}

void ChatSelectBuddy::EndSelectBuddy(int blocked, int second) {
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(2);
    list->Add(new Integer(blocked == 1 ? 1 : 0));
    list->Add(new Integer(second == 1 ? 1 : 0));
    if (__pCaller == nullptr || __pCaller->SendUserEvent(EVENT_SELECTED, list) != E_SUCCESS) {
        list->RemoveAll(true);
        delete list;
    }
}
