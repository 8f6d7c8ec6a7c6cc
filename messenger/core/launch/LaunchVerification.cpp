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

LaunchVerification* LaunchVerification::running_ = nullptr;

LaunchVerification::LaunchVerification(BaseForm* form) : form_(form) {
    running_ = this;
    failurePopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_TRY_AGAIN", ACTION_TRY_AGAIN}}, *this));
    sendingPopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_CANCEL", ACTION_CANCEL_SENDING}}, *this));
    noticePopup_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_OK", ACTION_PUSH_NOTICE_OK}}, *this));
}

LaunchVerification::~LaunchVerification() {
    if (PushHandler* push = Push()) push->DeletePushCallBack(this);
    if (running_ == this) running_ = nullptr;
}

void LaunchVerification::Start(BaseForm* form) {
    if (running_) {
        running_->Rejoin(form);
        return;
    }
    (new LaunchVerification(form))->Registering();
}

void LaunchVerification::Rejoin(BaseForm* form) {
    form_ = form;
    if (waited_) return;
    QMRSystemUtil::WriteLog("[INFO] The registration still under way is waited for again");
    waited_ = true;
    busy_.Start();
}

void LaunchVerification::OnBusyBack() {
    if (!waited_ || !busy_.IsShown()) return;
    busy_.Stop();
    if (chainStarted_) {
        // The registration went out: it goes on, and tells the form only
        // how it ended.
        QMRSystemUtil::WriteLog("[INFO] The registration's wait ended by Back");
        waited_ = false;
        return;
    }
    // Nothing went to the server: the completion ends here.
    QMRSystemUtil::WriteLog("[INFO] The push registration's wait ended by Back");
    BaseForm* form = form_;
    form_ = nullptr;
    delete this;
    if (form) form->Draw();
}

void LaunchVerification::Registering() {
    busy_.Start();
    RegistererPush();
}

void LaunchVerification::RegistererPush() {
    if (PushHandler* push = Push()) push->PushServiceRegisters(this, true);
}

void LaunchVerification::StartChain() {
    chainStarted_ = true;
    BuilderVerify::BuilderVerfifyRegister(this);
}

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

bool LaunchVerification::Offers(int actionId) const {
    switch (actionId) {
    case ACTION_TRY_AGAIN:
        return failurePopup_->IsShown();
    case ACTION_CANCEL_SENDING:
        return sendingPopup_->IsShown();
    case ACTION_PUSH_NOTICE_OK:
        return noticePopup_->IsShown();
    default:
        return false;
    }
}

void LaunchVerification::OnRecieveVerify(bool ok) {
    running_ = nullptr;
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

void LaunchVerification::OnVerifyFailedUnwaited(bool) { OnRecieveVerify(false); }

void LaunchVerification::RegisteringStop() { busy_.Stop(); }

void LaunchVerification::OnVerifyBusy(bool busy) {
    if (busy && waited_)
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
    if (PushHandler* push = Push()) push->DeletePushCallBack(this);
}
