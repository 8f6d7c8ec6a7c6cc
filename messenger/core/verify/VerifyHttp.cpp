/*
 * Runs a chain of server calls as a small state machine in which Repeat issues a step and
 * OnReceiveNetN routes the reply by its id to a handler. A handler stores the answer and then
 * issues the next step or ends the chain, while a status other than 200 goes to ShowMessage. That
 * method chooses between a retry, a delayed repeat and the end, depending on the delegate, the
 * status and whether a form is on screen. End deletes the object, so no member may be touched
 * after it.
 */
#include "VerifyHttp.h"

#include <memory>

#include "ErrorCode.h"
#include "IHttpVerifyCallBack.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "ModalBox.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/LongLong.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "SingleTone.h"
#include "StubUpdate.h"
#include "ZKRParsing.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

VerifyHttp::VerifyHttp(IHttpVerifyCallBack* delegate) {
    if (delegate) this->delegate = delegate;
}

VerifyHttp::~VerifyHttp() { delete retryTimer_; }

// Stored addresses remain in use up to and including the expiry tick; only a later clock forces a
// new lookup first.
void VerifyHttp::InitHttpData() {
    long long now = QMRSystemUtil::GetCurrentTick();
    long long expiry = 0;
    bool parsed = Qel::Base::LongLong::Parse(SMSConst::NT_EXPDATE, expiry) == E_SUCCESS;
    // An expiry that cannot be read (the registry's "-1" among them) has passed.
    if (!parsed || expiry < 0 || now > expiry) {
        Repeat(STEP_LOOKUP);
    } else {
        Repeat(STEP_VERSION_INFO);
    }
}

void VerifyHttp::RegisterHttpData() { Repeat(STEP_REGISTER); }

// The step number and the request id are separate: STEP_LOOKUP is 1, but its reply arrives as
// ID_LOOKUP, 71. A new step needs a case here and one in OnReceiveNetN.
void VerifyHttp::Repeat(int step) {
    switch (step) {
    case STEP_VERSION:
        SMSNetwork::GetVersion(this, new GetVersionBean(), ID_VERSION, 1);
        break;
    case STEP_LOOKUP:
        SMSNetwork::GetQMRServerAddress(this, new ServerAddressBean(), ID_LOOKUP, 1);
        break;
    case STEP_VERSION_INFO:
        SMSNetwork::GetVersionInformation(this, new GetVersionInfoBean(), ID_VERSION_INFO, 1);
        break;
    case STEP_REGISTER:
        SMSNetwork::RegistertoQMRServer(this, new RegistrationBean(), ID_REGISTER);
        break;
    default:
        break;
    }
}

// The bean belongs to this object from here on. The handlers put it in a unique_ptr, and an
// unknown id deletes it directly.
void VerifyHttp::OnReceiveNetN(long requestId, ResultBean* bean) {
    switch (requestId) {
    case ID_VERSION:
        GetVersionFC(bean);
        break;
    case ID_LOOKUP:
        GetQMRVersionFC(bean);
        break;
    case ID_REGISTER:
        RegisterFC(bean);
        break;
    case ID_VERSION_INFO:
        GetVersionInformationFC(bean);
        break;
    default:
        delete bean;
        break;
    }
}

void VerifyHttp::GetQMRVersionFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (bean->httpStatus == 200) {
        // Mode 0 keeps the stored MSISDN when the answer carries none.
        ZKRParsing::CommonGetAddress(bean, 0);
        Repeat(STEP_VERSION_INFO);
    } else {
        ShowMessage(STEP_LOOKUP, static_cast<unsigned long>(bean->httpStatus));
    }
}

void VerifyHttp::RegisterFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (bean->httpStatus == 200) {
        // The user id is stored before the version step starts. If that step fails, Retry repeats
        // it alone and does not register again.
        if (auto* reply = dynamic_cast<RegistrationBean*>(bean)) InitConst::UID = reply->uid;
        Repeat(STEP_VERSION);
    } else {
        ShowMessage(STEP_REGISTER, static_cast<unsigned long>(bean->httpStatus));
    }
}

void VerifyHttp::GetVersionInformationFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (bean->httpStatus != 200) {
        ShowMessage(STEP_VERSION_INFO, static_cast<unsigned long>(bean->httpStatus));
        return;
    }
    auto* reply = dynamic_cast<GetVersionInfoBean*>(bean);
    if (reply == nullptr) return;
    // Stays 0 when there is no new version or the user did not accept; in both cases this chain
    // opens the queue itself.
    int offer = 0;
    if (reply->newversion.GetLength() > 0) {
        bool critical = reply->critical.Equals(String("true"), false);
        (critical ? SMSConst::VM_CRITICAL : SMSConst::VM_UPTODATE) = true;
        auto* stub = new StubUpdate();
        offer = stub->ShowUpdatePopup(critical ? 1 : 0);
        // An accepted offer leaves the queue to the update check.
        if (offer == 0) {
            delete stub;
        } else {
            // After a Yes the check may still be waiting for its HTTP answer, so the object is
            // handed over instead of deleted here.
            SingleTone::GetInstance()->KeepUpdateCheck(stub);
        }
    }
    if (offer == 0) SingleTone::GetInstance()->StartQueue();
    owned.reset();
    End();
}

void VerifyHttp::GetVersionFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (bean->httpStatus != 200) {
        ShowMessage(STEP_VERSION, static_cast<unsigned long>(bean->httpStatus));
        return;
    }
    auto* reply = dynamic_cast<GetVersionBean*>(bean);
    if (reply == nullptr) return;
    // The values are copied out because reply points into the bean, which is deleted before the
    // chain ends.
    SMSConst::VM_KEY = reply->key;
    SMSConst::VM_UPTODATE = reply->uptodate;
    InitConst::APP_NEWVERSION = reply->newversion;
    SMSConst::VM_CRITICAL = reply->critical;
    SMSConst::VM_DOWNLOADURL = reply->downloadurl;
    int offer = 0;
    // Going by its use here, a true VM_UPTODATE leads to the update offer.
    if (SMSConst::VM_UPTODATE) {
        if (delegate) delegate->OnVerifyBusy(false);
        auto* stub = new StubUpdate();
        offer = stub->ShowUpdatePopup(SMSConst::VM_CRITICAL ? 1 : 0);
        if (offer == 0) {
            delete stub;
        } else {
            SingleTone::GetInstance()->KeepUpdateCheck(stub);
        }
    }
    if (offer == 0) {
        // The delegate hears of the success before the queue starts, and it must be told before
        // End, which deletes this object.
        IHttpVerifyCallBack* told = delegate;
        if (told) told->OnRecieveVerify(true);
        SingleTone::GetInstance()->StartQueue();
        InitConst::GETVERSIONFLAG = true;
        InitialAppParent::SaveRegister();
    }
    owned.reset();
    End();
}

// Decides in a fixed order: a delegate nobody waits on, no form to show a box over, status 401,
// then the Retry/Cancel box. Each branch either issues or schedules a step, or calls End and
// returns at once.
void VerifyHttp::ShowMessage(int step, unsigned long status) {
    // A registration nobody waits for any more ends without a box (the
    // delegate may say how it ended when it is seen again).
    const bool registrationUnknown = step == STEP_REGISTER && ErrorCode::OutcomeUnknown(status);
    // A 401 is let through even when nobody waits, because the settings still have to be reset.
    if (delegate && !delegate->IsWaited() && status != 401) {
        delegate->OnVerifyFailedUnwaited(registrationUnknown);
        End();
        return;
    }
    // Applies with and without a delegate. The chain stays alive on its timer, and the same step
    // runs again when it fires.
    if (!ModalBox::HasCurrentForm()) {
        RepeatLater(step);
        return;
    }
    if (delegate) delegate->OnVerifyBusy(false);
    if (status == 401) {
        // Any way of closing the box counts as OK: the server does not know
        // this user, so the next start registers again.
        ModalBox::ShowKey("IDS_COMMON_NOT_PHONENUMBER", MSGBOX_STYLE_OK);
        InitialAppParent::RegisterDefault();
        InitialAppParent::SaveRegister();
        ModalBox::TerminateApp();
        End();
        return;
    }
    // A registration whose link died once it went out may have gone
    // through; Retry registers the phone again.
    const char* unknownText = ErrorCode::AnswerTooLarge(status) ? "IDS_LAUNCH_REGISTER_ANSWER_TOO_LARGE_UNKNOWN"
                                                                : "IDS_LAUNCH_REGISTER_NO_ANSWER_UNKNOWN";
    // The special texts are used only for a registration whose outcome is unknown; other failures
    // take the text that belongs to their status.
    int answer =
        ModalBox::ShowKey(registrationUnknown ? unknownText : ErrorCode::FailureTextId(status), MSGBOX_STYLE_RETRYCANCEL);
    if (answer == MSGBOX_RESULT_RETRY) {
        if (delegate) delegate->OnVerifyBusy(true);
        Repeat(step);
        return;
    }
    // With a delegate, anything but Retry ends the chain as failed. Without one, a failed lookup
    // still continues to the version information, and a failure there opens the queue so that
    // start-up is not blocked.
    if (delegate) {
        delegate->OnRecieveVerify(false);
        End();
        return;
    }
    if (step == STEP_LOOKUP) {
        Repeat(STEP_VERSION_INFO);   // on with the stored addresses
        return;
    }
    SingleTone::GetInstance()->StartQueue();
    End();
}

void VerifyHttp::RepeatLater(int step) {
    // The timer is made on first need and reused, and the destructor deletes it.
    if (retryTimer_ == nullptr) {
        retryTimer_ = new Qel::Base::Runtime::Timer();
        retryTimer_->Construct(*this);
    }
    retryStep_ = step;
    QMRSystemUtil::WriteLog("[INFO] Start-up call %d repeated in %d ms", step, retryDelayMs_);
    retryTimer_->Start(retryDelayMs_);
    // The waits run 5000, 10000, 20000, 40000 and then 60000 ms, because doubling 40000 would pass
    // the limit. The delay belongs to the object and is not reset between steps, so a later step
    // goes on from the delay already reached.
    retryDelayMs_ = retryDelayMs_ * 2 > LAST_RETRY_MS ? LAST_RETRY_MS : retryDelayMs_ * 2;
}

void VerifyHttp::OnTimerExpired(Qel::Base::Runtime::Timer&) { Repeat(retryStep_); }

void VerifyHttp::End() { delete this; }
