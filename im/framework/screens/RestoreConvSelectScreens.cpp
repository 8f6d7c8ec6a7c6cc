/*
 * Drives two list screens over the saved conversations: one deletes the ticked ones, the other
 * sets protection with a switch on each row. Each has a static controller that loads the keys when
 * the count is first asked for and builds its rows from them. In the delete list row 0 is the
 * select-all row, so the key at position n stands in row n + 1; in the protect list row and
 * position are equal. The store is changed only on the confirming footer action, and cancelling
 * sends the same closing event without changing it.
 */
#include "screens/RestoreConvSelectScreens.h"

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/RestoreScreen.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Without a store every conversation counts as unprotected, so code that goes on to delete has to
// check the store itself.
bool IsProtected(const String& key)
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    return saved != nullptr && saved->IsConversationProtectedWithUser(key);
}

}  // namespace

// ---- Deleting ----

DeleteRestoreConvController* DeleteRestoreConvController::Get()
{
    static DeleteRestoreConvController controller;   // the global controller of the saved-conversation delete screen
    return &controller;
}

int DeleteRestoreConvController::GetDeleteRestoreConversationsCount()
{
    // Keys that failed to load are tried again on the next call, since keys_ is still null then.
    if (!keys_) keys_ = LoadSavedConversationKeys();
    // Three keys give four rows, the first being select-all. No keys give 0 rather than 1, so
    // select-all doesn't stand alone in an empty list.
    return keys_ && !keys_->empty() ? static_cast<int>(keys_->size()) + 1 : 0;
}

// Counts ticked conversations without the protected ones, and gives 0 unless the delete screen is
// the one on show. The count passed in includes the select-all row, while entry is a position in
// keys_.
int DeleteRestoreConvController::getitemSelectedCount()
{
    if (!keys_ || dynamic_cast<DeleteRestoreConvScreen*>(ShownMultiSelect()) == nullptr) return 0;
    return MultiSelectRules::CountShownChecked(GetDeleteRestoreConversationsCount(),
                                               [this](int entry) { return !IsProtected((*keys_)[entry]); });
}

ListItemBase* DeleteRestoreConvController::processCreateItem(int index, int, IMView* view)
{
    // The index may equal the number of keys because of the select-all row: with three keys, row 3
    // shows the key at position 2.
    if (!keys_ || view == nullptr || index < 0 || index > static_cast<int>(keys_->size())) return nullptr;
    int w = view->GetClientAreaBounds().width;
    bool portrait = w == 480;
    if (index == 0)
        return NewSelectAllRow(w, portrait ? 100 : 88,
                               portrait ? Rectangle(12, 28, 394, 44) : Rectangle(12, 22, w - 86, 44), kTitle);
    const String& key = (*keys_)[index - 1];
    String time;
    // A key whose time can't be worked out gets no row, although it is still part of the count.
    if (!SavedConversationTime(key, time)) return nullptr;
    bool locked = IsProtected(key);
    // A protected conversation gets the plain row style in place of the one with a tick mark.
    return NewSavedConversationRow(w, locked ? LIST_ANNEX_STYLE_NORMAL : LIST_ANNEX_STYLE_MARK,
                                   {kTitle, kTime, kLock}, key, time, locked, 86);
}

bool DeleteRestoreConvController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void DeleteRestoreConvController::processListViewItemStateChanged(ListView& list, int index, int,
                                                                  ListItemStatus status, IMView* view)
{
    int count = GetDeleteRestoreConversationsCount();
    // When the rules report nothing to follow up, the screen is not told of a new count.
    if (!rules_.Apply(list, count, index, status)) return;
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->SelectionChanged(getitemSelectedCount());
}

void DeleteRestoreConvController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    MultiSelectScreen* screen = AsMultiSelect(view);
    ListView* list = screen ? screen->GetList() : nullptr;
    int count = GetDeleteRestoreConversationsCount();
    if (actionId == kDelete) {
        // Without keys or a list nothing is deleted and the screen stays open.
        if (!keys_ || list == nullptr) return;
        SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
        // The callback gets positions in keys_, not row numbers, so keys_ must stay as it is until
        // all ticked entries are handled.
        rules_.TakeChecked(*list, count, [&](int entry) {
            const String& key = (*keys_)[entry];
            // A protected conversation stays, whatever its row shows.
            if (saved != nullptr && !IsProtected(key)) saved->DeleteSavedConversation(key);
        });
        // Comes after the deletions, which still read keys_, and before UpdateList, so that the
        // list does not show conversations that are gone.
        CleanRestoreUserIds();
        list->UpdateList();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
    } else if (actionId == kCancel) {
        // The ticks are cleared before leaving; without a list that step is skipped, but the event
        // is still sent.
        if (list != nullptr) MultiSelectRules::ClearAll(*list, count);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
    }
}

void DeleteRestoreConvController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                                     IMView* view)
{
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->OrientationChange(status);
}

DeleteRestoreConvScreen::DeleteRestoreConvScreen()
    : MultiSelectScreen({"DELETE_RESTORE_SCREEN", "IDC_DELETE_SAVED_LIST", "IDS_DELETE",
                         DeleteRestoreConvController::kDelete, "IDS_DELETE", DeleteRestoreConvController::kCancel,
                         "IDS_CANCEL", false})
{
}

// ---- Protecting ----

ProtectRestoreConvController* ProtectRestoreConvController::Get()
{
    static ProtectRestoreConvController controller;   // the global controller of the protect screen
    return &controller;
}

int ProtectRestoreConvController::GetProtectRestoreConversationsCount()
{
    // Loads as the delete list does, but with no select-all row the count is just the number of
    // keys.
    if (!keys_) keys_ = LoadSavedConversationKeys();
    return keys_ ? static_cast<int>(keys_->size()) : 0;
}

ListItemBase* ProtectRestoreConvController::processCreateItem(int index, int, IMView* view)
{
    auto* screen = dynamic_cast<ProtectRestoreConvScreen*>(view);
    if (!keys_ || screen == nullptr || index < 0 || index >= static_cast<int>(keys_->size())) return nullptr;
    const String& key = (*keys_)[index];
    String time;
    if (!SavedConversationTime(key, time)) return nullptr;
    // The -1 stands where the delete list passes its lock element, and locked is passed as false
    // even for a protected conversation: here the switch alone shows the protection.
    CustomItem* item = NewSavedConversationRow(screen->GetClientAreaBounds().width, LIST_ANNEX_STYLE_ONOFF_SLIDING,
                                               {kTitle, kTime, -1}, key, time, false, 140);
    // The switch shows the protection as stored.
    if (screen->GetList() != nullptr) screen->GetList()->SetItemChecked(index, IsProtected(key));
    return item;
}

bool ProtectRestoreConvController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void ProtectRestoreConvController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<ProtectRestoreConvScreen*>(view);
    if (actionId == kDone) {
        SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
        // If anything needed is missing, Done writes nothing and sends no event, so the screen
        // stays open.
        if (!keys_ || screen == nullptr || screen->GetList() == nullptr || saved == nullptr) return;
        // Nothing is written before Done: every switch as it stands now.
        for (int row = 0; row < static_cast<int>(keys_->size()); ++row) {
            // Both branches write, so a row the user never touched is stored again with the state
            // its switch shows. The row number is the position in keys_ directly.
            if (screen->GetList()->IsItemChecked(row)) {
                saved->ProtectConversation((*keys_)[row]);
            } else {
                saved->UnProtectConversation((*keys_)[row]);
            }
        }
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
    } else if (actionId == kCancel) {
        // No store call is needed to undo anything, since moving a switch changes only the list.
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
    }
}

void ProtectRestoreConvController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                                      IMView* view)
{
    if (auto* screen = dynamic_cast<ProtectRestoreConvScreen*>(view)) screen->OrientationChange(status);
}

bool ProtectRestoreConvScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("PROTECT_RESTORE_SCREEN"));
    return true;
}

result ProtectRestoreConvScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    for (auto [action, textId] : {std::pair<int, const char*>{ProtectRestoreConvController::kDone, "IDS_DONE"},
                                  std::pair<int, const char*>{ProtectRestoreConvController::kCancel, "IDS_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    footer->AddActionEventListener(*this);
    GetHeader()->SetStyle(HEADER_STYLE_TITLE);
    GetHeader()->SetTitleText(Text("IDS_PROTECTION"));
    list_ = new ListView();
    // This call constructs the list, so it must come right after the new and before the name,
    // provider and listener are set.
    LayoutControlsPortrait();
    list_->SetName(String("IDC_PROTECT_SAVED_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    // Added last, when the provider is in place. No code in this class deletes the list after
    // that.
    AddControl(list_);
    return E_SUCCESS;
}

// Constructs the list instead of just sizing it, so it belongs to the set-up only; later changes
// of size go through SetBounds in OrientationChange.
void ProtectRestoreConvScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    list_->Construct(Rectangle(0, 0, client.width, client.height), true, false);
}

void ProtectRestoreConvScreen::OrientationChange(Qel::Ui::OrientationStatus status)
{
    // A status outside 1 to 4, or a call before the list exists, changes nothing.
    if (status < 1 || status > 4 || list_ == nullptr) return;
    Rectangle client = GetClientAreaBounds();
    list_->SetBounds(Rectangle(0, 0, client.width, client.height));
    list_->UpdateList();
    Draw();
}

bool ProtectRestoreConvScreen::updateScreen()
{
    CleanActivePopups();
    // The keys are dropped before UpdateList, so that the count it leads to loads them afresh and
    // picks up conversations added or deleted since.
    ProtectRestoreConvController::Get()->CleanRestoreUserIds();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

result ProtectRestoreConvScreen::OnTerminating()
{
    // The controller is static and outlives the screen, so its keys are let go here instead of
    // being kept for the next one.
    ProtectRestoreConvController::Get()->CleanRestoreUserIds();
    return E_SUCCESS;
}
