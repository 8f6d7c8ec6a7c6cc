#include "screens/LoginController.h"

#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "seam/PresenceStatus.h"
#include "seam/RequestController.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

LoginController* LoginController::Get()
{
    static LoginController controller;
    return &controller;
}

void LoginController::SignIn(const String& userName, const String& password)
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    RequestController* controller = IMManager::GetRequestController();
    if (properties == nullptr) return;
    properties->SetUserName(userName);
    properties->SetEmailId(userName);
    properties->SetPassword(password);
    if (properties->IsResetDBRequired()) {
        ResetDB(false);
        if (controller != nullptr) controller->SetIsPushRegistered(true);
        properties->ResetDBHolder();
        properties->SetResetRequired(false);
    } else if (ContactModel* contacts = IMManager::GetContactModel()) {
        contacts->ClearPresenceInfoForAllUsers();
    }
    if (controller == nullptr) return;
    IMString name(userName), secret(password);
    controller->SetUsername(&name);
    controller->SetPassword(&secret);
    bool invisible = properties->GetIsSignInInvisible() || !properties->IsAvailableState();
    PresenceStatus presence(invisible ? -1 : 0);
    controller->SignIn(&presence);
}

void LoginController::ResetDB(bool all)
{
    if (ContactModel* m = IMManager::GetContactModel()) m->DeleteDatabase();
    if (ContactIconModel* m = IMManager::GetContactIconModel()) m->DeleteDatabase();
    if (GroupModel* m = IMManager::GetGroupModel()) m->DeleteDatabase();
    if (MessageModel* m = IMManager::GetMessageModel()) m->DeleteDatabase();
    if (SavedMessagesModel* m = IMManager::GetSavedMessagesModel()) m->DeleteDatabase();
    QuickTextModel::GetInstance()->DeleteDatabase();
    if (RequestController* controller = IMManager::GetRequestController()) controller->SetIsResetDb(true);
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    if (properties == nullptr) return;
    if (all) {
        properties->DeleteDatabase();
        return;
    }
    String empty;
    properties->SetCustomMessage(empty);
    properties->SetAlertSettings(String("melody"));
    properties->SetShowOfflineContactsOrPics(true);
    properties->SetAvailableState(true);
}

void LoginController::RegisterPush()
{
    if (IMPushManager* push = IMPushManager::GetInstance()) push->RegisterPushService();
}

void LoginController::UnRegisterPush()
{
    if (IMPushManager* push = IMPushManager::GetInstance()) push->UnregisterPushService();
}
