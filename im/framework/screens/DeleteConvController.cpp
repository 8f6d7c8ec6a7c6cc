#include "screens/DeleteConvController.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/DeleteConvScreen.h"
#include "screens/DeleteItemSelected.h"
#include "screens/list/CustomElements.h"
#include "screens/list/OwnedCustomItem.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

constexpr int kRowHeight = 100;

DeleteConvScreen* ShownScreen()
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    return frame ? dynamic_cast<DeleteConvScreen*>(frame->GetCurrentForm()) : nullptr;
}

}  // namespace

DeleteConvController* DeleteConvController::Get()
{
    static DeleteConvController controller;   // the global controller of the delete-conversations screen
    return &controller;
}

// ---- The partner list ----

void DeleteConvController::LoadUserIds()
{
    MessageModel* messages = IMManager::GetMessageModel();
    Qel::Base::Collection::ArrayList* ids = messages ? messages->GetAllUserIds() : nullptr;
    if (ids == nullptr) return;
    userIds_ = std::make_unique<std::vector<String>>();
    for (int i = 0; i < ids->GetCount(); ++i) userIds_->push_back(*static_cast<String*>(ids->GetAt(i)));
    ids->RemoveAll(true);
    delete ids;
}

void DeleteConvController::CleanUserIds() { userIds_.reset(); }

int DeleteConvController::GetDeleteConversationsCount()
{
    if (!userIds_) LoadUserIds();
    return userIds_ && !userIds_->empty() ? static_cast<int>(userIds_->size()) + 1 : 0;
}

int DeleteConvController::processGetItemCount(IMView*) { return GetDeleteConversationsCount(); }

int DeleteConvController::getitemSelectedCount()
{
    if (!userIds_) return 0;
    DeleteConvScreen* screen = ShownScreen();
    ListView* list = screen ? screen->GetList() : nullptr;
    if (list == nullptr) return 0;
    int count = GetDeleteConversationsCount(), checked = 0;
    for (int row = 1; row < count; ++row) checked += list->IsItemChecked(row) ? 1 : 0;
    return checked;
}

// ---- Rows ----

ListItemBase* DeleteConvController::processCreateItem(int index, int, IMView* view)
{
    if (!userIds_ || view == nullptr || index < 0 || index > static_cast<int>(userIds_->size())) return nullptr;
    int width = view->GetClientAreaBounds().width;
    String id = index == 0 ? String() : (*userIds_)[index - 1];
    return CreateItemFormat(id, index, width, width == 480);
}

CustomItem* DeleteConvController::CreateItemFormat(const String& id, int index, int w, bool portrait)
{
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, kRowHeight), LIST_ANNEX_STYLE_MARK);
    if (index == 0) {
        // The white select-all text sits on the bar's blue, not the list's white.
        item->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
        item->AddElement(portrait ? Rectangle(12, 28, 394, 44) : Rectangle(12, 28, w - 86, 44), kSelectAll,
                         Text("IDS_SELECT_ALL"), 44, Color::COLOR_WHITE, Color::COLOR_BLUE, Color::COLOR_WHITE, true);
        return item.release();
    }
    MessageModel* messages = IMManager::GetMessageModel();
    if (messages == nullptr) return nullptr;
    std::unique_ptr<Message> last(messages->GetLastMessageWithUser(id));
    if (!last) return nullptr;   // no readable last message: no row
    int unread = messages->GetNumUnreadMessagesWithUser(id);
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> contact(contacts ? contacts->GetContactById(IMString(id)) : nullptr);
    const Qel::Graphics::Bitmap* presence = nullptr;   // the icon manager's
    std::unique_ptr<Qel::Graphics::Bitmap> ownPresence, picture;
    String nick;
    if (contact) {
        presence = IMManager::GetPresenceIconByType(contact->GetPresenceType(), false, contact->GetDeviceType());
        if (contact->IsHavingAvatar() && IMManager::GetContactIconModel() != nullptr) {
            std::unique_ptr<ContactIcon> icon(IMManager::GetContactIconModel()->GetImage(contact->GetContactId()));
            picture.reset(IMManager::GetBitmapFromContactIcon(icon.get()));
        }
        nick = String(contact->GetNickName());
    } else if (contacts != nullptr) {
        // A stranger who wrote gets a record of its own, not on the buddy list.
        String other(last->GetOtherUserId());
        contact.reset(contacts->CreateContact());
        contact->SetContactId(IMString(other));
        contact->SetNickName(IMString(other));
        contact->SetOnBuddyList(false);
        contacts->SaveOrUpdate(contact.get());
        nick = other;
    }
    if (presence == nullptr) {
        ownPresence.reset(IMManager::GetBitmapN(String("invisible.png")));
        presence = ownPresence.get();
    }
    if (!picture) picture.reset(IMManager::GetBitmapN(String("no_contacts.png")));
    if (presence != nullptr)
        item->AddElement(portrait ? Rectangle(8, 30, 40, 40) : Rectangle(12, 22, 40, 40), kPresence, *presence);
    if (picture) item->AddElement(portrait ? Rectangle(58, 10, 80, 80) : Rectangle(62, 4, 80, 80), kPicture, *picture);
    item->AddElement(portrait ? Rectangle(150, 10, 148, 44) : Rectangle(154, 10, 344, 44), kNick, nick);
    item->AddElement(portrait ? Rectangle(150, 57, 198, 30) : Rectangle(154, 51, 394, 30), kMessages,
                     Text("IDS_MESSAGES"), 30, Color(144, 148, 159, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    String time = IMManager::GetTimeAsString(&last->GetTimeStamp());
    item->AddElement(portrait ? Rectangle(308, 13, 110, 36) : Rectangle(w - 172, 9, 110, 30), kTime, time, 30,
                     Color(173, 188, 219, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    if (unread > 0) {
        String count;
        count.Append(unread);
        int digits = count.GetLength();
        int e = CustomMessageAlert::ExtraWidth(digits);
        Rectangle badge = portrait ? Rectangle(354 - e / 2, 49, 44 + e, 44) : Rectangle(w - 126 - e / 2, 45, 44 + e, 44);
        item->AddOwnedElement(badge, kBadge, new CustomMessageAlert(count, digits - 1));
    }
    return item.release();
}

bool DeleteConvController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// ---- Selection rules ----

bool DeleteConvController::OtherEntryUnchecked(const ListView& list, int count, int index)
{
    for (int row = 1; row < count; ++row) {
        if (row != index && !list.IsItemChecked(row)) return true;
    }
    return false;
}

void DeleteConvController::SetAllEntries(ListView& list, int count, bool check)
{
    itemGuard_ = false;
    for (int row = 1; row < count; ++row) list.SetItemChecked(row, check);
    itemGuard_ = true;
}

void DeleteConvController::processListViewItemStateChanged(ListView& list, int index, int, ListItemStatus status,
                                                           IMView* view)
{
    int count = GetDeleteConversationsCount();
    if (suppress_) return;
    if (index == 0) {
        if (selectAllCheckGuard_) {
            selectAllCheckGuard_ = false;
            if (status == LIST_ITEM_STATUS_CHECKED) {
                SetAllEntries(list, count, true);
                selectAllClearGuard_ = true;
            }
            selectAllCheckGuard_ = true;
        }
        if (selectAllClearGuard_) {
            selectAllClearGuard_ = false;
            if (status == LIST_ITEM_STATUS_UNCHECKED) {
                SetAllEntries(list, count, false);
                selectAllCheckGuard_ = true;
            }
            selectAllClearGuard_ = true;
        }
    } else if (itemGuard_) {
        bool otherUnchecked = OtherEntryUnchecked(list, count, index);
        if (status == LIST_ITEM_STATUS_CHECKED) {
            if (otherUnchecked) {
                selectAllCheckGuard_ = true;
            } else {
                // Every entry is checked now: so is the select-all row.
                selectAllClearGuard_ = true;
                selectAllCheckGuard_ = false;
                list.SetItemChecked(0, true);
                selectAllCheckGuard_ = true;
            }
        } else if (status == LIST_ITEM_STATUS_UNCHECKED) {
            if (otherUnchecked) {
                selectAllClearGuard_ = true;
            } else {
                // The select-all mark goes; the other entries stay checked.
                selectAllClearGuard_ = false;
                selectAllCheckGuard_ = true;
                list.SetItemChecked(0, false);
            }
        }
    }
    auto* screen = dynamic_cast<DeleteConvScreen*>(view);
    if (screen == nullptr) return;
    screen->SetFooterItemEnabled(getitemSelectedCount() >= 1);
    if (screen->GetCountList() != nullptr) screen->GetCountList()->UpdateList();
    screen->RequestRedraw();
}

// ---- Footer actions ----

void DeleteConvController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<DeleteConvScreen*>(view);
    ListView* list = screen ? screen->GetList() : nullptr;
    int count = GetDeleteConversationsCount();
    switch (actionId) {
    case kDelete: {
        if (!userIds_) return;
        MessageModel* messages = IMManager::GetMessageModel();
        for (int row = 1; row < count; ++row) {
            if (list == nullptr || !list->IsItemChecked(row)) continue;
            suppress_ = true;
            list->SetItemChecked(row, false);
            if (messages != nullptr) messages->DeleteChatsWithUser((*userIds_)[row - 1]);
        }
        if (count > 0 && list != nullptr) {
            suppress_ = true;
            list->SetItemChecked(0, false);
        }
        suppress_ = false;
        if (list != nullptr) list->UpdateList();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
        break;
    }
    case kCancel:
        if (list != nullptr) {
            for (int row = 0; row < count; ++row) list->SetItemChecked(row, false);
        }
        IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
        break;
    default: break;
    }
}

void DeleteConvController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status, IMView* view)
{
    if (auto* screen = dynamic_cast<DeleteConvScreen*>(view)) screen->OrientationChange(status);
}
