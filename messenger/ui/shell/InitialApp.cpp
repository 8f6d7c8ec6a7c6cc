#include "InitialApp.h"

#include "BuilderVerify.h"
#include "ChatResourceManager.h"
#include "BuddiesSync.h"
#include "ContactManager.h"
#include "DbManager.h"
#include "InitConst.h"
#include "ParloTaskManager.h"
#include "ListByPopup.h"
#include "ProfilePopup.h"
#include "PushHandler.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRIStorageInfo.h"
#include "QMRSystemUtil.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Net/NetAccountManager.h"
#include "SGetPhoneInfo.h"
#include "SingleTone.h"
#include "StringTable.h"

using Qel::Base::String;

int InitialApp::IdentifyApp() {
    NetworkProfile();
    IdentifyTaskManager();
    IdentifyfyFile();
    RegisterSaveToStatic();   // a new registry's sections and defaults in one write
    int mode = SelectForm();
    if (mode == START_REGISTRATION) return mode;
    IdentifyDB();
    CheckDayStart();
    IdentifyPush();
    IdentifyContactManager();
    return mode;
}

void InitialApp::NetworkProfile() {
    Qel::Net::NetAccountManager manager;
    if (manager.Construct() != E_SUCCESS) return;
    Qel::Net::NetAccountId id = manager.GetAppNetAccountId(String("Parlo"));
    if (id == Qel::Net::INVALID_HANDLE) return;
    if (manager.SetAppNetAccountId(id) == E_SUCCESS) InitConst::NETWORKPROFILE = 1;
}

void InitialApp::IdentifyTaskManager() {
    SingleTone* single = SingleTone::GetInstance();
    delete single->__pTaskManager;
    single->__pTaskManager = new ParloTaskManager();
    single->__pTaskManager->Construct();
}

int InitialApp::SelectForm() {
    if (InitConst::UID.Equals(InitConst::NOTFOUND, false)) return START_REGISTRATION;
    return InitConst::PUSH_LAUNCHED == 1 || InitConst::PUSH_LAUNCHED == 2 ? START_CHAT : START_NORMAL;
}

unsigned long InitialApp::IdentifyDB() {
    SingleTone* single = SingleTone::GetInstance();
    delete single->__pDbManager;
    single->__pDbManager = nullptr;
    DbManager* manager = new DbManager();
    result r = manager->Construct();
    single->__pDbManager = manager;
    return r;
}

void InitialApp::CheckDayStart() {
    if (DbManager* db = SingleTone::GetInstance()->__pDbManager) db->ProcessDayStart();
}

void InitialApp::IdentifyPush() {
    SingleTone* single = SingleTone::GetInstance();
    delete single->__pPushHandler;
    single->__pPushHandler = new PushHandler();
    single->__pPushHandler->Construct();
}

void InitialApp::IdentifyContactManager() {
    // A first upload an earlier run missed goes once a server answers.
    ContactManager::AskAgainIfMissed();
    // With the automatic sync on, the held manager syncs now and again after
    // each interval; without it nothing runs until the user asks.
    if (InitConst::INTERVAL != 1) return;
    BuddiesSync::SetAutoSync(true);
    BuddiesSync::GetInstance()->__pContactManager->SyncConstacts();
}

void InitialApp::AppDataLoad(int pendingMode) {
    if (QMRIStorageInfo::InternalStorageCheck() && InitConst::NETWORKPROFILE == 0)
        (new ProfilePopup())->NetworkProfilePopup();
    SGetPhoneInfo::StartPhone();
    if (pendingMode == START_REGISTRATION + 1) {
        IdentifyDB();
        IdentifyPush();
    } else {
        BuilderVerify::BuilderVerfifyHttp();
    }
}

bool InitialApp::RegisterPush() {
    PushHandler* push = SingleTone::GetInstance()->__pPushHandler;
    if (push == nullptr || InitConst::NOTIFICATION != 1) return true;
    return push->PushServiceRegisters(nullptr, true);
}

void InitialApp::SetBadgeFromUnread() {
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    if (db == nullptr) return;
    int count = db->GetAllUnreadCount();
    if (count < 0) return;
    Qel::App::NotificationManager manager;
    if (manager.Construct() == E_SUCCESS) manager.Notify(count);
}

void InitialApp::TerminateApp() {
    SetBadgeFromUnread();
    SaveRegister();
    BuddiesSync::DeleteSelf();
    SingleTone::DeleteSelf();
    ChatResourceManager::DeleteSelf();
    QMRChatMessageEmoticons::DeleteSelf();
    StartNoticePopup::ReleaseShown();
    ListByPopup::ReleaseShown();
    StringTable::Destroy();
}
