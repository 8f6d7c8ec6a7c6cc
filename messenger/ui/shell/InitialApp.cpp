#include "InitialApp.h"

#include "DbManager.h"
#include "PushHandler.h"
#include "SingleTone.h"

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
