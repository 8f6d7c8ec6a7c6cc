#include "LaunchVerification.h"

#include "BaseForm.h"
#include "BuilderVerify.h"
#include "ContactManager.h"
#include "InitConst.h"
#include "PushHandler.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "SingleTone.h"

using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

PushHandler* Push() { return SingleTone::GetInstance()->__pPushHandler; }
}  // namespace

LaunchVerification::LaunchVerification(BaseForm* form) : form_(form) {
    failurePopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_TRY_AGAIN", ACTION_TRY_AGAIN}}, *this));
    sendingPopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_CANCEL", ACTION_CANCEL_SENDING}}, *this));
    noticePopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_OK", ACTION_PUSH_NOTICE_OK}}, *this));
}

LaunchVerification::~LaunchVerification() {
    if (PushHandler* push = Push()) push->DeletePushCallBack();
}

void LaunchVerification::Registering() {
    busy_.Start();
    RegistererPush();
}

void LaunchVerification::RegistererPush() {
    if (PushHandler* push = Push()) push->PushServiceRegisters(this, true);
}

void LaunchVerification::StartChain() { BuilderVerify::BuilderVerfifyRegister(this); }

void LaunchVerification::OnPushRegisterCompleted(int result) {
    if (result != 0) {
        StartChain();
        return;
    }
    if (pushRetriesLeft_ > 0) {
        --pushRetriesLeft_;
        RegisteringStop();
        FailedPushPP();
        return;
    }
    DeleteSendingPP();
}

void LaunchVerification::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_TRY_AGAIN:
        failurePopup_->Hide();
        SendingPP();
        RegistererPush();
        break;
    case ACTION_CANCEL_SENDING:
        DeleteSendingPP();
        break;
    case ACTION_PUSH_NOTICE_OK:
        noticePopup_->Hide();
        busy_.Start();
        // On without a push token: the request carries what the setting holds.
        StartChain();
        break;
    default:
        break;
    }
}

void LaunchVerification::OnRecieveVerify(bool ok) {
    BaseForm* form = form_;
    if (ok) {
        if (InitConst::ADDRESS_MODE == String("new")) (new ContactManager())->SyncConstacts();
        RegisteringStop();
        if (form) form->OnCustomCallBack(nullptr);
    } else {
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(10);
        list->Add(new Qel::Base::Integer(1));
        RegisteringStop();
        if (form) {
            form->OnCustomCallBack(list);
        } else {
            list->RemoveAll(true);
            delete list;
        }
    }
    delete this;   // the destructor makes the push handler forget this object
}

void LaunchVerification::RegisteringStop() { busy_.Stop(); }

void LaunchVerification::OnVerifyBusy(bool busy) {
    if (busy)
        busy_.Start();
    else
        busy_.Stop();
}

void LaunchVerification::FailedPushPP() { failurePopup_->Show(Text("IDS_COMMON_FAIL_PUSH_NOTI")); }

void LaunchVerification::SendingPP() { sendingPopup_->Show(Text("IDS_SENDING_REQUEST")); }

void LaunchVerification::SetPushPP() { noticePopup_->Show(Text("IDS_POPUP_PUSH_NOTIFICATION")); }

void LaunchVerification::DeleteSendingPP() {
    sendingPopup_->Hide();
    busy_.Stop();
    SetPushPP();
    if (PushHandler* push = Push()) push->DeletePushCallBack();
}
