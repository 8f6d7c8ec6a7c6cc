/*
 * Shows the blocked contacts as a swipe list and turns an unblock choice into a service request.
 * The list view first asks the controller for the item count, which reloads the records from the
 * store; rows and swipe entries then index into that same vector, so the count has to come first.
 * The screen drops the loaded records when something may have changed and calls UpdateList, which
 * makes the list view ask again. An unblock takes no row out locally: a store notification brings
 * the reload, and a failure event shows a popup.
 */
#include "screens/BlockedListScreen.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockRequests.h"
#include "screens/MultiSelect.h"
#include "screens/list/OwnedCustomItem.h"
#include "seam/Notification.h"
#include "store/Contact.h"
#include "store/ContactModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

}  // namespace

// Moves the records from the model's list into owning pointers. A missing model and a null list
// both give an empty vector, so callers treat "no store" like "nobody blocked".
std::vector<std::unique_ptr<Contact>> LoadBlockedContacts()
{
    std::vector<std::unique_ptr<Contact>> contacts;
    ContactModel* model = IMManager::GetContactModel();
    Qel::Base::Collection::ArrayList* list = model ? model->GetAllBlockedContacts() : nullptr;
    if (list == nullptr) return contacts;
    for (int i = 0; i < list->GetCount(); ++i) contacts.emplace_back(static_cast<Contact*>(list->GetAt(i)));
    // The false empties the list without deleting its elements. With true, the pointers just put
    // into the vector would dangle.
    list->RemoveAll(false);   // the records are ours now
    delete list;
    return contacts;
}

// ---- Controller ----

Contact* BlockedListController::pSelectedContact = nullptr;

BlockedListController* BlockedListController::Get()
{
    static BlockedListController controller;   // the global controller of the blocked list
    return &controller;
}

BlockedListController::~BlockedListController() = default;

// Destroys the previously loaded records before fetching new ones, so a Contact pointer taken from
// contacts_ is no longer valid after this call.
int BlockedListController::GetBlockedListCount()
{
    cleanBlockedList();
    contacts_ = LoadBlockedContacts();
    return static_cast<int>(contacts_.size());
}

// The footer follows the number just loaded. This runs each time the list view asks for its size,
// which is why UpdateFooterItems has to be cheap when nothing changed.
int BlockedListController::processGetItemCount(IMView* view)
{
    int count = GetBlockedListCount();
    if (auto* screen = dynamic_cast<BlockedListScreen*>(view)) screen->UpdateFooterItems(count >= 1);
    return count;
}

// Builds a row from contacts_ as the last count left it; an index outside it gives no row. A
// client width of 480 is taken as portrait, where the text runs from 12 to 12 + 456 = 468 and so
// leaves the same margin of 12 on the right. Other widths use the wider landscape text.
ListItemBase* BlockedListController::processCreateItem(int index, int, IMView* view)
{
    if (view == nullptr || index < 0 || index >= static_cast<int>(contacts_.size())) return nullptr;
    int w = view->GetClientAreaBounds().width;
    CustomItem* item = NewTextRow(w, 100, LIST_ANNEX_STYLE_NORMAL,
                                  w == 480 ? Rectangle(12, 28, 456, 44) : Rectangle(12, 28, 776, 44), kName,
                                  String(contacts_[index]->GetNickName()));
    auto* context = new ListContextItem();
    context->Construct();
    context->AddElement(kUnblockEntry, Text("IDS_UNBLOCK"));
    // The row takes over the context item here. The cast holds as long as NewTextRow builds its
    // rows as OwnedCustomItem.
    static_cast<OwnedCustomItem*>(item)->SetOwnedContextItem(context);
    return item;
}

// Counterpart of processCreateItem: the row was allocated there and is freed here, and true tells
// the list view that it is gone.
bool BlockedListController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// Works on unblockId_, so the id has to be stored before the call. The false asks for an unblock;
// true would be a block.
void BlockedListController::UnBlockContact()
{
    SendBlockRequest(new IMString(unblockId_), false);   // the request's own copy
}

void BlockedListController::processListViewContextItemStateChanged(ListView& list, int index, int elementId,
                                                                   ListContextItemStatus, IMView* view)
{
    if (elementId == kUnblockEntry && index >= 0 && index < static_cast<int>(contacts_.size())) {
        // The row stays until the service unblocked the contact (the store
        // then reloads the list); a refused unblock leaves it to try again.
        ContactModel* model = IMManager::GetContactModel();
        // pSelectedContact needs a record of its own, because contacts_ is emptied at each reload
        // while the answer to the request may come later. The new record lives until the next
        // unblock is chosen. Without a model both pointers become null, but the request still goes
        // out, since the id comes from the row's record.
        unblocked_.reset(model != nullptr ? model->CreateContact(contacts_[index].get()) : nullptr);
        pSelectedContact = unblocked_.get();
        unblockId_ = contacts_[index]->GetContactId();
        UnBlockContact();
    }
    auto* screen = dynamic_cast<BlockedListScreen*>(view);
    // This check runs for whichever entry was chosen. It covers a list that has no rows left, for
    // which the footer must lose its contact actions.
    if (screen != nullptr && list.GetItemCount() == 0) {
        screen->UpdateFooterItems(false);
        screen->Draw();
        screen->Show();
    }
}

void BlockedListController::processAction(const Qel::Ui::Control&, int actionId, IMView*)
{
    switch (actionId) {
    case kUnblock: IMManager::notifyEvent(BuildEvent(ImEvent::ToUnblock)); break;
    case kDelete: IMManager::notifyEvent(BuildEvent(ImEvent::ToDeleteBlocked)); break;
    case kAddBlocked: IMManager::notifyEvent(BuildEvent(ImEvent::ToAddBlocked)); break;
    default: break;
    }
}

void BlockedListController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                               IMView* view)
{
    cleanBlockedList();
    if (auto* screen = dynamic_cast<BlockedListScreen*>(view)) screen->OrientationChange(status);
}

void BlockedListController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
}

// ---- Screen ----

bool BlockedListScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("BLOCKED_LIST"));
    return true;
}

result BlockedListScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    SetFormBackEventListener(this);
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->SetBackButton();
    footer->AddActionEventListener(*this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text("IDS_BLOCK_LIST"));
    // LayoutControlsPortrait constructs the list, so it has to run before AddControl. From
    // AddControl on, the form owns the list, and list_ is a plain pointer to it.
    list_ = new ListView();
    LayoutControlsPortrait();
    AddControl(list_);
    return E_SUCCESS;
}

// Does the one-time setup, including Construct. Its size comes from the client area, so it fits
// either orientation; later turns go through OrientationChange, which just sets new bounds.
void BlockedListScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    list_->Construct(Rectangle(0, 0, client.width, client.height), true, false);
    list_->SetName(String("IDC_BLOCKED_LIST"));
    list_->SetSweepEnabled(true);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    std::unique_ptr<Qel::Graphics::Bitmap> empty(IMManager::GetBitmapN(String("00_noitems_no_contacts.png")));
    list_->SetBitmapOfEmptyList(empty.get());
    list_->SetTextOfEmptyList(Text("IDS_NO_CONTACTS"));
}

// Rebuilds the footer when the list changes between empty and filled. Going from 0 to 3 contacts
// changes footerFor_ from 0 to 1 and rebuilds; going from 3 to 2 leaves it at 1 and returns at
// once. The initial -1 matches neither state, so the first call builds the footer.
void BlockedListScreen::UpdateFooterItems(bool hasContacts)
{
    Footer* footer = GetFooter();
    if (footer == nullptr || footerFor_ == (hasContacts ? 1 : 0)) return;
    footerFor_ = hasContacts ? 1 : 0;
    footer->RemoveAllItems();
    footer->SetBackButton();
    // With contacts, the Google Talk build gets Unblock and Delete, the MSN build Unblock alone,
    // and other builds Unblock and Add. Without contacts just Add remains, in the builds that have
    // it.
    std::vector<std::pair<int, const char*>> items;
    if (hasContacts) items.emplace_back(BlockedListController::kUnblock, "IDS_UNBLOCK");
    if (&ImBuild() == &kGtalkBuild) {
        // This build deletes blocked contacts here and blocks no typed id.
        if (hasContacts) items.emplace_back(BlockedListController::kDelete, "IDS_DELETE");
    } else if (&ImBuild() != &kMsnBuild) {
        items.emplace_back(BlockedListController::kAddBlocked, "IDS_ADD_BLOCK_BUDDY");
    }
    for (auto [action, textId] : items) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    RequestRedraw();
}

// Accepts the status values 1 to 4. The bounds are set before UpdateList, and the rows are then
// built again for the new client width.
void BlockedListScreen::OrientationChange(Qel::Ui::OrientationStatus status)
{
    if (status < 1 || status > 4 || list_ == nullptr) return;
    Rectangle client = GetClientAreaBounds();
    list_->SetBounds(Rectangle(0, 0, client.width, client.height));
    list_->UpdateList();
    Draw();
}

bool BlockedListScreen::handleEvent(EVENT_T event)
{
    // The event is translated from the build's own numbering to the common one first, so the
    // comparisons below hold for each build.
    EVENT_T meaning = ImBuild().fromBuild(event);
    if (meaning == ImEvent::IgnoreRefreshFailed) {
        InitializeAndShowPopup(0, Text("IDS_REFRESH_IGNORE_FAILED"));
        return true;
    }
    if (meaning == ImEvent::RemoveFromIgnoreFailed) {
        InitializeAndShowPopup(0, Text("IDS_UNBLOCK_FAILED"));
        return true;
    }
    return false;
}

bool BlockedListScreen::updateScreen()
{
    CleanActivePopups();
    BlockedListController::Get()->cleanBlockedList();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void BlockedListScreen::setModelDependency() { thisViewDependsOnModel(IMManager::GetContactModel()); }

// Passes the notification on to the one-argument overload below, which does the reload and also
// deletes it.
void BlockedListScreen::onModelUpdate(IMModel*, void* data)
{
    PostModelUpdate(data);   // handled on the UI thread
}

// Three kinds of notification mean that the blocked contacts may differ, and these reload the
// list. Other kinds change nothing, but the notification is deleted for them too, so nothing may
// use it after this method.
void BlockedListScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    switch (notification->getNotificationType()) {
    case NOTIFY_CONTACT_UPDATED:
    case NOTIFY_IGNORE_LIST:
    case NOTIFY_CONTACT_LIST:
        BlockedListController::Get()->cleanBlockedList();
        if (list_ != nullptr) {
            list_->UpdateList();
            RequestRedraw();
        }
        break;
    default: break;
    }
    DeleteNotification(notification);   // with its data
}

void BlockedListScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

// The controller is static and outlives the screen, so the loaded records are released here. The
// record behind pSelectedContact is kept, as an unblock may still be under way.
result BlockedListScreen::OnTerminating()
{
    BlockedListController::Get()->cleanBlockedList();
    return E_SUCCESS;
}
