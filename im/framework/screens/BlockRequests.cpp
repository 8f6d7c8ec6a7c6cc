#include "screens/BlockRequests.h"

#include "app/IMManager.h"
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
        controller->AddToIgnoreList(id);
    } else {
        controller->RemoveFromIgnoreList(id);
    }
}
