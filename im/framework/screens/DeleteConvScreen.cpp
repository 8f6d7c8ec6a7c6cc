/*
 * Sets up the multi-select form for deleting conversations and redraws its list when messages or
 * contacts change. Updates are posted to the UI thread first, then handled and freed there.
 */
#include "screens/DeleteConvScreen.h"

#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "screens/DeleteConvController.h"
#include "seam/Notification.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

DeleteConvScreen::DeleteConvScreen()
    : MultiSelectScreen({"DELETE_CONVERSATION_SCREEN", "IDC_DELETE_CONVERSATION_LIST", "IDS_DELETE",
                         DeleteConvController::kDelete, "IDS_DELETE", DeleteConvController::kCancel, "IDS_CANCEL",
                         false})
{
}

IMController* DeleteConvScreen::getController() { return DeleteConvController::Get(); }

void DeleteConvScreen::setModelDependency()
{
    thisViewDependsOnModel(IMManager::GetMessageModel());
    thisViewDependsOnModel(IMManager::GetContactModel());
}

// Besides ending the subscriptions, this drops the controller's cached partner ids, so the next
// showing reads the current partners.
void DeleteConvScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
    DeleteConvController::Get()->CleanUserIds();
}

void DeleteConvScreen::onModelUpdate(IMModel*, void* data)
{
    PostModelUpdate(data);   // handled on the UI thread
}

void DeleteConvScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    switch (notification->getNotificationType()) {
    case NOTIFY_CONTACT_UPDATED:
    case NOTIFY_MESSAGE:
    case NOTIFY_CONTACT_IMAGE:
        if (list_ != nullptr) {
            // Rebuilds the rows from the ids the controller already holds; the partner list itself
            // is not reloaded here.
            list_->UpdateList();
            RequestRedraw();
        }
        break;
    default: break;
    }
    // Reached for ignored types and a null list_ too, so each non-null notification is freed.
    DeleteNotification(notification);   // with its data
}
