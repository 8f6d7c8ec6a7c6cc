/*
 * Builds the form that lists stored conversations and keeps it current, leaving rows and actions
 * to the shared ConversationsController. OnInitializing sets up the bars and the list, has the
 * controller load its users, then attaches this screen as the list's item provider. Model changes
 * enter through the two-argument onModelUpdate, are posted to the UI thread, and are handled and
 * freed by the one-argument overload. Where the users are refreshed as a whole, the controller
 * unloads and reloads them before list_ is updated, because row indexes refer to that loaded list.
 */
#include "screens/ConversationsScreen.h"

#include <memory>

#include "Qel/App/NotificationManager.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ConversationsController.h"
#include "seam/Notification.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Does nothing when the notification manager can't be constructed; the notice then stays and the
// screen works on without it.
void RemoveOngoingNotice()
{
    Qel::App::NotificationManager notices;
    if (!IsFailed(notices.Construct())) notices.RemoveOngoingActivityNotification();
}

}  // namespace

IMController* ConversationsScreen::getController() { return ConversationsController::Get(); }

bool ConversationsScreen::Initialize()
{
    // The header and footer styles are requested here because BuildBars and updateFooter use
    // GetHeader and GetFooter.
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("ConversationsScreen"));
    return true;
}

void ConversationsScreen::BuildBars()
{
    GetFooter()->AddActionEventListener(*this);
    GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_ICON_TEXT);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    // Title text and icon come from the build's settings, so one screen serves several builds;
    // without an icon the title stands alone.
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());
    ButtonItem logout;
    logout.Construct(BUTTON_ITEM_STYLE_TEXT, ConversationsController::kLogout);
    logout.SetText(Text("IDS_LOGOUT"));
    header->SetButton(BUTTON_POSITION_LEFT, logout);
    ButtonItem settings;
    settings.Construct(BUTTON_ITEM_STYLE_ICON, ConversationsController::kSettings);
    std::unique_ptr<Qel::Graphics::Bitmap> gear(IMManager::GetBitmapN(String("touchkey_settings.png")));
    settings.SetIcon(BUTTON_ITEM_STATUS_NORMAL, gear.get());
    header->SetButton(BUTTON_POSITION_RIGHT, settings);
    header->AddActionEventListener(*this);
}

// Constructs list_ rather than resizing it, so it has to run after the allocation in
// OnInitializing and before other calls on the list.
void ConversationsScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    list_->Construct(Rectangle(0, 0, client.width, client.height), true, false);
}

// The rectangle is taken from the current client area, so the same code fits both orientations.
void ConversationsScreen::LayoutControlsLandscape() { LayoutControlsPortrait(); }

result ConversationsScreen::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    BuildBars();
    list_ = new ListView();
    // A client width of 480 is taken as portrait; another width counts as landscape.
    if (GetClientAreaBounds().width == 480) {
        LayoutControlsPortrait();
    } else {
        LayoutControlsLandscape();
    }
    list_->SetName(String("IDC_CONVERSATION_LIST"));
    // Loaded before the provider is attached and the list joins the form; until then the
    // controller's GetConversationsList returns null.
    ConversationsController::Get()->LoadUsersWithConversation();
    list_->SetTextOfEmptyList(Text("IDS_NO_CONVERSATIONS"));
    std::unique_ptr<Qel::Graphics::Bitmap> empty(IMManager::GetBitmapN(String("00_noitems_no_message.png")));
    list_->SetBitmapOfEmptyList(empty.get());
    list_->SetSweepEnabled(true);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(list_);
    RemoveOngoingNotice();
    return E_SUCCESS;
}

result ConversationsScreen::OnTerminating()
{
    CleanUp();
    return E_SUCCESS;
}

void ConversationsScreen::CleanUp() { ConversationsController::Get()->CleanUp(); }

// Rebuilds the footer from nothing, so repeated calls don't pile up tabs or buttons. The delete
// button appears only while the message model reports at least one user.
void ConversationsScreen::updateFooter()
{
    Footer* footer = GetFooter();
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    AddFooterTabs(*footer,
                  {{ConversationsController::kBuddiesTab, "IDS_BUDDIES"},
                   {ConversationsController::kConversationsTab, "IDS_CONVERSATIONS"}},
                  ConversationsController::kConversationsTab);
    MessageModel* messages = IMManager::GetMessageModel();
    // The caller owns this list and its strings: RemoveAll(true) frees the elements, then delete
    // frees the list itself. Without a message model it is null and counts as empty.
    Qel::Base::Collection::ArrayList* ids = messages ? messages->GetAllUserIds() : nullptr;
    bool any = ids != nullptr && ids->GetCount() > 0;
    if (ids != nullptr) {
        ids->RemoveAll(true);
        delete ids;
    }
    if (any) {
        ButtonItem remove;
        remove.Construct(BUTTON_ITEM_STYLE_ICON, ConversationsController::kDeleteButton);
        std::unique_ptr<Qel::Graphics::Bitmap> bin(IMManager::GetBitmapN(String("02_message_delete.png")));
        remove.SetIcon(BUTTON_ITEM_STATUS_NORMAL, bin.get());
        footer->SetButton(BUTTON_POSITION_RIGHT, remove);
    }
    // Tab positions count from 0 in the order added above: buddies is 0, conversations is 1.
    footer->SetItemSelected(1);
}

// Closes popups before the users are reloaded, then updates the list last so its rows are built
// from the fresh users. list_ is null until OnInitializing has run, hence the check.
bool ConversationsScreen::updateScreen()
{
    CleanActivePopups();
    ConversationsController* controller = ConversationsController::Get();
    controller->CleanPopUps();
    RemoveOngoingNotice();
    controller->UnloadUsersWithConversation();
    controller->LoadUsersWithConversation();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void ConversationsScreen::setModelDependency()
{
    thisViewDependsOnModel(IMManager::GetMessageModel());
    thisViewDependsOnModel(IMManager::GetContactModel());
}

// Ends what setModelDependency began. Changes missed from here on are covered by updateScreen,
// which reloads the users in full.
void ConversationsScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

void ConversationsScreen::onModelUpdate(IMModel*, void* data)
{
    PostModelUpdate(data);   // handled on the UI thread
}

// Takes over the notification and frees it at the end. Cases therefore leave with break, not
// return, or the notification and its data would leak.
void ConversationsScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    ConversationsController* controller = ConversationsController::Get();
    switch (notification->getNotificationType()) {
    case NOTIFY_MESSAGE:
        if (list_ != nullptr) {
            controller->UpateNewConversation(static_cast<Message*>(notification->getNotificationData()), this);
            RequestRedraw();
        }
        break;
    case NOTIFY_CONTACT_IMAGE:
    case NOTIFY_CONTACT_UPDATED: {
        auto* contact = static_cast<Contact*>(notification->getNotificationData());
        if (list_ == nullptr || contact == nullptr) break;
        // A contact without a stored conversation has no row; the negative index then skips the
        // refresh. Otherwise just the one row is rebuilt.
        int index = controller->GetConversationIndexForUser(String(contact->GetContactId()));
        if (index >= 0) list_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        break;
    }
    case NOTIFY_IGNORE_LIST:
        // The rows' block entries follow the refreshed block list.
        if (list_ == nullptr || !ImBuild().conversationsFollowBlockList) break;
        // A block list change is not tied to one row here, so the whole user list is reloaded
        // instead of a single index being refreshed.
        controller->UnloadUsersWithConversation();
        controller->LoadUsersWithConversation();
        list_->UpdateList();
        RequestRedraw();
        break;
    default: break;
    }
    DeleteNotification(notification);   // with its data
}

// Event codes differ by build, so the incoming code is mapped to ImEvent before the comparison and
// BackToLogin is mapped back before it is sent. Events other than SignedOut return false.
bool ConversationsScreen::handleEvent(EVENT_T event)
{
    if (ImBuild().fromBuild(event) != ImEvent::SignedOut) return false;
    IMManager::notifyEvent(BuildEvent(ImEvent::BackToLogin));
    return true;
}
