/*
 * Answers the buttons of the popups that controllers share, and carries out leaving the
 * application. An action id selects the popup to take down and what follows: a reply to a presence
 * request, a navigation event or work on the chat entry. The replies act on the buddy id the view
 * holds as pending, and the build profile decides which ids are consumed.
 */
#include "mvc/IMController.h"

#include <memory>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/IMView.h"
#include "screens/ChatScreen.h"
#include "seam/RequestController.h"
#include "store/ContactModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// Clears the chat entry and puts the send button's background back.
void ResetChatEntry(IMView* view)
{
    // The cast gives null for a null view as well as for any other kind of screen, so both leave
    // here untouched.
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr || chat->GetChatEditField() == nullptr) return;
    chat->GetChatEditField()->Clear();
    if (chat->GetSendButton() != nullptr && chat->GetSendButtonBackground() != nullptr) {
        chat->GetSendButton()->SetNormalBackgroundBitmap(*chat->GetSendButtonBackground());
        chat->GetSendButton()->RequestRedraw();
    }
}

}  // namespace

bool IMController::processActionGeneric(const Qel::Ui::Control&, int actionId, IMView* view)
{
    // Past this line view is non-null, which the cases below rely on.
    if (view == nullptr || actionId < 3010 || actionId > 3020) return false;
    const bool followUps = ImBuild().subscriptionFollowUps;
    // Without follow-ups these three ids are left to the caller: it gets false and no popup has
    // been touched.
    if (!followUps && (actionId == 3014 || actionId == 3015 || actionId == 3020)) return false;
    RequestController* controller = IMManager::GetRequestController();
    IMString pending(view->GetPendingBuddyId());
    // The text that goes with an answer: none in a build without follow-ups.
    IMString test(followUps ? "test" : "");
    switch (actionId) {
    case 3010: view->RemovePopup(0); break;
    case 3011: {
        view->RemovePopup(1);
        if (controller != nullptr) controller->AllowPresenceSubscription(&pending, &test);
        ContactModel* contacts = IMManager::GetContactModel();
        // The looked-up contact is owned here and deleted at the end of the case; a missing
        // contact model counts as an unknown buddy.
        std::unique_ptr<Contact> known(contacts ? contacts->GetContactByUsername(pending) : nullptr);
        // Popup 9 offers to add the buddy just allowed; 3014 closes it and 3015 goes on to the
        // add-contact screen.
        if (!known && followUps) {
            String format = IMManager::GetStringFromResource(String("IDS_FB_POP_ADD_PS_AS_FRIEND_Q_FACEBOOK"));
            view->InitializeAndShowPopup(9, IMManager::GetFormatString(format, pending));
        }
        break;
    }
    case 3012:
        view->RemovePopup(1);
        if (controller != nullptr) controller->DenyPresenceSubscription(&pending, &test);
        break;
    case 3013:
        view->RemovePopup(2);
        IMManager::notifyEvent(BuildEvent(ImEvent::BackToLogin));
        break;
    case 3014: view->RemovePopup(9); break;
    case 3015: {
        view->RemovePopup(9);
        // The list is made the owner of its strings; the buddy id travels at index 1, after the
        // blank.
        auto* list = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
        list->Construct(10);
        list->Add(new String(" "));
        list->Add(new String(pending));
        IMManager::notifyListEvent(BuildEvent(ImEvent::ToAddContact), list);
        break;
    }
    case 3016:
        view->RemovePopup(14);
        // The view is redrawn without the popup before the message is sent.
        view->Draw();
        view->Show();
        if (auto* chat = dynamic_cast<ChatScreen*>(view)) chat->SendOfflineMessage();
        break;
    case 3017:
        view->RemovePopup(14);
        ResetChatEntry(view);
        break;
    case 3018:
        view->RemovePopup(15);
        ResetChatEntry(view);
        break;
    case 3019:
        view->RemovePopup(16);
        ResetChatEntry(view);
        break;
    case 3020:
        view->RemovePopup(1);
        if (controller != nullptr) {
            controller->DenyPresenceSubscription(&pending, &test);
            controller->AddToIgnoreList(new IMString(pending));   // the binding takes the id
        }
        break;
    }
    return true;
}

void IMController::LeaveApplication()
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    RequestController* controller = IMManager::GetRequestController();
    // Without a properties model push counts as off, so the sign-out branch is taken.
    bool push = properties != nullptr && properties->GetIsPushEnabled();
    if (!push) {
        if (properties != nullptr) properties->SetAvailableState(true);
        if (controller != nullptr) controller->SignOut();
    } else if (ImBuild().disconnectOnExitWithPush && controller != nullptr) {
        controller->sendDisconnectCommand();
    }
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}
