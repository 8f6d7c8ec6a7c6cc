/*
 * Turns a block or unblock asked for on a buddy or a conversation into a call on the request
 * controller, picked by the running build. The screen methods allocate a fresh id for each request
 * and give it up to SendBlockRequest, which frees it or passes it on along every path.
 */
#include "screens/BlockRequests.h"

#include <memory>

#include "app/IMManager.h"
#include "screens/BuddyController.h"
#include "screens/ConversationsController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "seam/RequestController.h"

void SendBlockRequest(IMString* id, bool block)
{
    RequestController* controller = IMManager::GetRequestController();
    if (controller == nullptr) {
        delete id;
        return;
    }
    if (&ImBuild() == &kMsnBuild) {
        // The MSN binding copies the id it is given.
        if (block) {
            controller->BlockContact(id);
        } else {
            controller->UnblockContact(id);
        }
        delete id;
        return;
    }
    if (block) {
        // The id goes on with this call, so unlike in the MSN branch it is not deleted here.
        controller->AddToIgnoreList(id);
    } else {
        controller->RemoveFromIgnoreList(id);
    }
}

// The screens' block and unblock operations, which differ per service.

void BuddyController::BlockContact()
{
    if (selected_ == nullptr) return;
    SendBlockRequest(new IMString(selected_->GetUserName()), true);
}

void BuddyController::UnBlockContact()
{
    if (selected_ == nullptr) return;
    SendBlockRequest(new IMString(selected_->GetUserName()), false);
}

void ConversationsController::BlockOrUnBlockContact(int index)
{
    const Qel::Base::String* id = IdAt(index);
    ContactModel* contacts = IMManager::GetContactModel();
    if (id == nullptr || contacts == nullptr) return;
    std::unique_ptr<Contact> contact(contacts->GetContactById(IMString(*id)));
    if (!contact) return;
    // Asks for the opposite of the stored flag: a blocked contact passes false, which unblocks.
    SendBlockRequest(new IMString(contact->GetUserName()), !contact->GetIsBlocked());
}
