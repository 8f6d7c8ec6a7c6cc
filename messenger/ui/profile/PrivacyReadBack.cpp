/*
 * Sends a read of the phone number setting and applies the reply to the stored choice and the form
 * on screen. Start creates an object that serves as the callback of one request; OnReceiveNetN
 * judges the reply by its HTTP status, hands a usable value to Show and ends the object. When no
 * answer came, Start is registered with SMSCallBack under one wait name, so the next try is a new
 * object with a fresh copy of the current choice.
 */
#include "PrivacyReadBack.h"

#include <memory>

#include "InfoPrivacySettings.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSCallBack.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "SettingSelectItemForm.h"

using Qel::Base::String;

int PrivacyReadBack::s_pending = 0;

namespace {

constexpr const char* kWaitName = "privacy";

Qel::Ui::Controls::Form* CurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

}  // namespace

void PrivacyReadBack::Start() {
    auto* reader = new PrivacyReadBack(InitConst::SHOW_PHONENUMBER);
    if (SMSNetwork::GetUserPrivacy(reader, new GetUserPrivacyBean(), ID_READ, String("phonenumber"), String()) !=
        E_SUCCESS) {
        delete reader;
        SMSCallBack::OnNextAnswer(kWaitName, &PrivacyReadBack::Start);
    }
}

void PrivacyReadBack::OnReceiveNetN(long, ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    auto* read = dynamic_cast<GetUserPrivacyBean*>(bean);
    const int status = bean ? bean->httpStatus : ResultBean::NOT_SUBMITTED;
    // The value is applied only while the choice still equals the one copied at the request;
    // otherwise the older server value would overwrite what the user chose since.
    if (read && status == 200) {
        if (InitConst::SHOW_PHONENUMBER == __nAsked) Show(read->value);
    } else if (status < 100 || status > 599) {
        QMRSystemUtil::WriteLog("[INFO] The privacy read got no answer (%d): asked again later", status);
        SMSCallBack::OnNextAnswer(kWaitName, &PrivacyReadBack::Start);
    } else {
        QMRSystemUtil::WriteLog("[WARN] The privacy read was refused (%d)", status);
    }
    // No member may be touched after this; the destructor also lowers s_pending.
    delete this;
}

void PrivacyReadBack::Show(bool numberShown) {
    SettingSelectItemForm::SetPhoneNumberChoice(numberShown ? 0 : 1);
    InitialAppParent::SaveRegister();
    Qel::Ui::Controls::Form* form = CurrentForm();
    if (auto* choice = dynamic_cast<SettingSelectItemForm*>(form)) {
        if (choice->GetMode() == SettingSelectItemForm::MODE_PHONE_NUMBER) choice->OnUnwaitedEnd();
    } else if (auto* privacy = dynamic_cast<InfoPrivacySettings*>(form)) {
        privacy->ReInitialize(nullptr);
        privacy->Draw();
        privacy->Show();
    }
}
