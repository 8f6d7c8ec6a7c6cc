/*
 * Lets the user check several blocked contacts and sends one request for each. The base controller
 * holds the contacts, rows and check handling, while the two derived controllers decide what Send
 * does with a record. Row 0 is the select-all row, so contact i sits in row i + 1, and the index
 * arithmetic rests on that. The contacts are loaded at the first count after updateScreen dropped
 * the old set, then kept for the visit, because a reload could shift rows under their check marks.
 */
#include "screens/BlockedListSelectScreens.h"

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockRequests.h"
#include "screens/BlockedListScreen.h"
#include "seam/RequestController.h"
#include "store/Contact.h"
#include "store/Group.h"
#include "store/GroupModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// ---- Controllers ----

BlockedListSelectController::~BlockedListSelectController() = default;

// A null pointer means not loaded, while an empty vector means loaded with nobody blocked. Keeping
// the two apart avoids asking the store again at each count.
int BlockedListSelectController::GetBlockedListCount()
{
    if (!contacts_) contacts_ = std::make_unique<std::vector<std::unique_ptr<Contact>>>(LoadBlockedContacts());
    return static_cast<int>(contacts_->size());
}

// The select-all row exists only together with contacts: 3 contacts make 4 rows, but 0 contacts
// make 0 rows, so that the list counts as empty.
int BlockedListSelectController::RowCount()
{
    int contacts = GetBlockedListCount();
    return contacts == 0 ? 0 : contacts + 1;
}

int BlockedListSelectController::processGetItemCount(IMView*) { return RowCount(); }

int BlockedListSelectController::getitemSelectedCount()
{
    // CountShownChecked gets a row count and no list, so the shown screen must first be known to
    // belong to this controller. Otherwise the count is 0.
    MultiSelectScreen* screen = ShownMultiSelect();
    if (!contacts_ || screen == nullptr || screen->getController() != this) return 0;
    return MultiSelectRules::CountShownChecked(RowCount());
}

ListItemBase* BlockedListSelectController::processCreateItem(int index, int, IMView* view)
{
    // The upper bound is inclusive because of the select-all row: with 3 contacts the valid rows
    // are 0 to 3.
    if (!contacts_ || view == nullptr || index < 0 || index > static_cast<int>(contacts_->size())) return nullptr;
    int w = view->GetClientAreaBounds().width;
    bool portrait = w == 480;
    // At a landscape width of 800 the delete screen's w - 74 gives the same 726 as the fixed
    // width; at other landscape widths the two differ.
    if (index == 0) {
        // The delete screen's select-all text runs to the check mark.
        Rectangle text = portrait ? Rectangle(12, 28, 406, 44)
                                  : Rectangle(12, 28, SelectAllElement() == kSelectAllDelete ? w - 74 : 726, 44);
        return NewSelectAllRow(w, 100, text, SelectAllElement());
    }
    return NewTextRow(w, 100, LIST_ANNEX_STYLE_MARK, portrait ? Rectangle(12, 28, 406, 44) : Rectangle(12, 28, 726, 44),
                      kName, String((*contacts_)[index - 1]->GetNickName()));
}

bool BlockedListSelectController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void BlockedListSelectController::processListViewItemStateChanged(ListView& list, int index, int,
                                                                  ListItemStatus status, IMView* view)
{
    int count = RowCount();
    // The count bar and footer are refreshed only when Apply returns true.
    if (!rules_.Apply(list, count, index, status)) return;
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->SelectionChanged(getitemSelectedCount());
}

// Both actions end on the blocked list. The action walks the checked rows and hands each contact
// to Send; with no list or no loaded contacts it does nothing.
void BlockedListSelectController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    MultiSelectScreen* screen = AsMultiSelect(view);
    ListView* list = screen ? screen->GetList() : nullptr;
    if (actionId == kAction) {
        if (list == nullptr || !contacts_) return;
        // Last row first, so that the rows left keep their indices.
        for (int row = RowCount() - 1; row >= 1; --row) {
            if (!list->IsItemChecked(row)) continue;
            // Ownership has to leave the vector before the erase, which would otherwise delete the
            // contact that Send still needs. With contacts A, B and C in rows 1 to 3 and rows 2
            // and 3 checked, C goes first, then B, and A keeps row 1.
            std::unique_ptr<Contact> contact = std::move((*contacts_)[row - 1]);
            contacts_->erase(contacts_->begin() + (row - 1));
            // The vector is shortened before the list view is told, so that RowCount already
            // matches if the view asks for it.
            list->RefreshList(row, LIST_REFRESH_TYPE_ITEM_REMOVE);
            Send(std::move(contact));
        }
        // Once the last contact is gone RowCount is 0, yet the select-all row is still in the list
        // view and has to be removed by itself.
        if (contacts_->empty() && list->GetItemCount() == 1) list->RefreshList(0, LIST_REFRESH_TYPE_ITEM_REMOVE);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList));
    } else if (actionId == kCancel) {
        if (list != nullptr) MultiSelectRules::ClearAll(*list, RowCount());
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList));
    }
}

void BlockedListSelectController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                                     IMView* view)
{
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->OrientationChange(status);
}

BlockedListUnblockController* BlockedListUnblockController::Get()
{
    static BlockedListUnblockController controller;   // the global controller of the unblock screen
    return &controller;
}

// The request needs just the id, so the contact is deleted when this returns.
void BlockedListUnblockController::Send(std::unique_ptr<Contact> contact)
{
    SendBlockRequest(new IMString(contact->GetContactId()), false);   // the id as stored
}

BlockedListDeleteController* BlockedListDeleteController::Get()
{
    static BlockedListDeleteController controller;   // the global controller of the delete screen
    return &controller;
}

// When there is no request controller, the contact is still owned here and is deleted on return.
// Ownership is given up in the call itself, after the last check.
void BlockedListDeleteController::DeleteContact(std::unique_ptr<Contact> contact)
{
    RequestController* controller = IMManager::GetRequestController();
    GroupModel* groups = IMManager::GetGroupModel();
    if (controller == nullptr || contact == nullptr) return;
    IMString groupId(contact->GetGroupName());
    groupId.ToLowerCase();
    Group* group = groups ? groups->FindByGroupId(groupId) : nullptr;   // none: the request goes without
    controller->RemoveContactFromGroup(contact.release(), group);     // the request takes both
}

// ---- Screens ----

BlockedListSelectScreen::BlockedListSelectScreen(BlockedListSelectController& controller, const Setup& setup)
    : MultiSelectScreen(setup), controller_(controller)
{
}

// The old set is dropped before the base class updates, so that counts and rows asked for during
// the update come from the new load.
bool BlockedListSelectScreen::updateScreen()
{
    controller_.cleanBlockedList();   // loaded again for this visit
    return MultiSelectScreen::updateScreen();
}

// The controllers are static, so without this the contacts would stay in memory after the screen
// is gone.
result BlockedListSelectScreen::OnTerminating()
{
    controller_.cleanBlockedList();
    return E_SUCCESS;
}

// Both screens use the same action ids and differ in the controller passed and the action's text.
// The controller's Send decides what the action does.
BlockedListUnblockScreen::BlockedListUnblockScreen()
    : BlockedListSelectScreen(*BlockedListUnblockController::Get(),
                              {"BLOCKED_LIST", "IDC_BLOCKED_SELECT_LIST", "IDS_BLOCK_LIST",
                               BlockedListSelectController::kAction, "IDS_UNBLOCK",
                               BlockedListSelectController::kCancel, "IDS_CANCEL", true})
{
}

BlockedListDeleteScreen::BlockedListDeleteScreen()
    : BlockedListSelectScreen(*BlockedListDeleteController::Get(),
                              {"BLOCKED_LIST", "IDC_BLOCKED_SELECT_LIST", "IDS_BLOCK_LIST",
                               BlockedListSelectController::kAction, "IDS_DELETE",
                               BlockedListSelectController::kCancel, "IDS_CANCEL", true})
{
}
