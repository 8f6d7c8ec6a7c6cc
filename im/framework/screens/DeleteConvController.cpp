/*
 * Supplies the rows of the delete-conversations list, tracks their check marks and deletes the
 * checked partners' messages. The partner ids are read from the message model once, on the first
 * count, and kept in userIds_ until CleanUserIds, so row indexes keep their meaning while the user
 * is choosing. Row 0 is the select-all row, which puts partner n at row n + 1. Checks pass through
 * rules_, which also hands the checked entries to the delete action. Both footer actions end by
 * sending the user back to the conversations tab.
 */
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
#include "screens/list/StringLists.h"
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

}  // namespace

// One instance serves every showing of the screen, so userIds_ outlives the form and has to be
// dropped between showings.
DeleteConvController* DeleteConvController::Get()
{
    static DeleteConvController controller;   // the global controller of the delete-conversations screen
    return &controller;
}

// ---- The partner list ----

void DeleteConvController::LoadUserIds()
{
    MessageModel* messages = IMManager::GetMessageModel();
    // Without a message model userIds_ stays null, meaning not loaded, and the next count tries
    // again. A loaded but empty list is not null and is not read again.
    if (messages != nullptr) userIds_ = TakeStrings(messages->GetAllUserIds());
}

// Back to null rather than emptied, so that the next count reads the partners afresh.
void DeleteConvController::CleanUserIds() { userIds_.reset(); }

// With three partners this gives 4: the select-all row and one row each. With none it gives 0, so
// select-all never stands alone.
int DeleteConvController::GetDeleteConversationsCount()
{
    if (!userIds_) LoadUserIds();
    return userIds_ && !userIds_->empty() ? static_cast<int>(userIds_->size()) + 1 : 0;
}

int DeleteConvController::processGetItemCount(IMView*) { return GetDeleteConversationsCount(); }

// Answers 0 unless the multi-select screen on show is this controller's own. The count passed on
// is the row count, select-all row included.
int DeleteConvController::getitemSelectedCount()
{
    if (!userIds_ || dynamic_cast<DeleteConvScreen*>(ShownMultiSelect()) == nullptr) return 0;
    return MultiSelectRules::CountShownChecked(GetDeleteConversationsCount());
}

// ---- Rows ----

ListItemBase* DeleteConvController::processCreateItem(int index, int, IMView* view)
{
    // The upper bound is size() itself, not size() - 1, because of the select-all row: with three
    // partners, rows 0 to 3 are valid and row 3 shows userIds_[2].
    if (!userIds_ || view == nullptr || index < 0 || index > static_cast<int>(userIds_->size())) return nullptr;
    int width = view->GetClientAreaBounds().width;
    String id = index == 0 ? String() : (*userIds_)[index - 1];
    return CreateItemFormat(id, index, width, width == 480);
}

// Returns a new row that the caller owns, or null when the message model or the partner's last
// message is missing. Each element has one rectangle for portrait and one for landscape.
CustomItem* DeleteConvController::CreateItemFormat(const String& id, int index, int w, bool portrait)
{
    if (index == 0)
        return NewSelectAllRow(w, kRowHeight, portrait ? Rectangle(12, 28, 394, 44) : Rectangle(12, 28, w - 86, 44),
                               kSelectAll);
    // Held by a unique_ptr so that the early returns below free the half-built row.
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, kRowHeight), LIST_ANNEX_STYLE_MARK);
    MessageModel* messages = IMManager::GetMessageModel();
    if (messages == nullptr) return nullptr;
    std::unique_ptr<Message> last(messages->GetLastMessageWithUser(id));
    if (!last) return nullptr;   // no readable last message: no row
    int unread = messages->GetNumUnreadMessagesWithUser(id);
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> contact(contacts ? contacts->GetContactById(IMString(id)) : nullptr);
    // presence only borrows its bitmap and must not be deleted through this pointer; an icon
    // loaded here as a fallback is owned by ownPresence.
    const Qel::Graphics::Bitmap* presence = nullptr;   // the icon manager's
    std::unique_ptr<Qel::Graphics::Bitmap> ownPresence, picture;
    String nick;
    if (contact) {
        presence = PresenceIcon(*contact);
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
        // Saving means building a row can write to the contact store; later builds then find the
        // contact. No presence is looked up for the new record, so this row gets the fallback
        // icon.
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
    item->AddElement(portrait ? Rectangle(150, 10, 140, 44) : Rectangle(154, 10, 344, 44), kNick, nick);
    item->AddElement(portrait ? Rectangle(150, 57, 198, 30) : Rectangle(154, 51, 394, 30), kMessages,
                     Text("IDS_MESSAGES"), 30, Color(144, 148, 159, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    String time = IMManager::GetTimeAsString(&last->GetTimeStamp());
    // Wide enough for "12:59PM" in the font, in a blue that reads on the white row.
    item->AddElement(portrait ? Rectangle(296, 13, 122, 36) : Rectangle(w - 184, 9, 122, 30), kTime, time, 30,
                     Color(60, 84, 130, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    if (unread > 0) {
        String count;
        count.Append(unread);
        int digits = count.GetLength();
        // The badge grows by e for longer counts and moves left by half of that, which keeps its
        // centre in place. In portrait, e = 0 gives x 354 and width 44, and e = 20 gives x 344 and
        // width 64; both are centred on 376.
        int e = CustomMessageAlert::ExtraWidth(digits);
        Rectangle badge = portrait ? Rectangle(354 - e / 2, 49, 44 + e, 44) : Rectangle(w - 126 - e / 2, 45, 44 + e, 44);
        item->AddOwnedElement(badge, kBadge, new CustomMessageAlert(count, digits - 1));
    }
    return item.release();
}

const Qel::Graphics::Bitmap* DeleteConvController::PresenceIcon(Contact& contact)
{
    if (ImBuild().blockFromLists)
        return IMManager::GetPresenceIconByType(contact.GetPresenceType(), contact.GetIsBlocked(), 0);
    return IMManager::GetPresenceIconByType(contact.GetPresenceType(), false, contact.GetDeviceType());
}

// Frees the rows that CreateItemFormat released to the list.
bool DeleteConvController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// ---- Selection rules ----

void DeleteConvController::processListViewItemStateChanged(ListView& list, int index, int, ListItemStatus status,
                                                           IMView* view)
{
    int count = GetDeleteConversationsCount();
    // When Apply returns false the bar and footer are left alone; otherwise the screen is told the
    // new number of checked entries.
    if (!rules_.Apply(list, count, index, status)) return;
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->SelectionChanged(getitemSelectedCount());
}

// ---- Footer actions ----

void DeleteConvController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<DeleteConvScreen*>(view);
    ListView* list = screen ? screen->GetList() : nullptr;
    int count = GetDeleteConversationsCount();
    switch (actionId) {
    case kDelete: {
        // Still null after the count above tried to load it, so there is nothing to index and the
        // screen stays open.
        if (!userIds_) return;
        MessageModel* messages = IMManager::GetMessageModel();
        if (list != nullptr) {
            // entry indexes userIds_ directly, without the shift for the select-all row that
            // processCreateItem needs.
            rules_.TakeChecked(*list, count, [&](int entry) {
                if (messages != nullptr) messages->DeleteChatsWithUser((*userIds_)[entry]);
            });
        }
        if (list != nullptr) list->UpdateList();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
        break;
    }
    case kCancel:
        // Cancel takes the check marks off before leaving and touches no stored message.
        if (list != nullptr) MultiSelectRules::ClearAll(*list, count);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
        break;
    default: break;
    }
}

void DeleteConvController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status, IMView* view)
{
    if (auto* screen = dynamic_cast<DeleteConvScreen*>(view)) screen->OrientationChange(status);
}
