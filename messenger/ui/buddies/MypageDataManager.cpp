/*
 * Sends the own profile and the phone-number privacy to the server and tells the waiting form how
 * it ended. The profile values live in InitConst and are changed before the call; the previous
 * snapshot is what a failed reply puts back. Each instance must be made with new and serves one
 * call, because Report deletes it.
 */
#include "MypageDataManager.h"

#include <memory>

#include "CommonPopup.h"
#include "ContentBeans.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "SMSNetwork.h"

using Qel::Base::String;

MypageDataManager::Snapshot MypageDataManager::__mypageCurrentValue, MypageDataManager::__mypagePreValue;

namespace {
// Pointers, so that the same list serves to copy the values and to write them back. The order is
// that of Snapshot.
std::array<String*, 5> ProfileValues() {
    return {&InitConst::MYNAME, &InitConst::MYSTATUS_MESSAGE, &InitConst::MYBIRTHDAY_PROFILE, &InitConst::MYEMAIL,
            &InitConst::MYNORWEND_ACCOUNT};
}
}  // namespace

void MypageDataManager::SetMyInfo(bool current) {
    Snapshot& target = current ? __mypageCurrentValue : __mypagePreValue;
    auto values = ProfileValues();
    for (size_t i = 0; i < values.size(); ++i) target[i] = *values[i];
}

void MypageDataManager::SetValueUpdateUserProfile(const String& name, const String& status, const String& birthday,
                                                  const String& email, const String& account) {
    if (SMSNetwork::UpdateUserProfile(this, new HttpCodeBean(), ID_UPDATE_PROFILE, name, status, birthday, email,
                                      account) != E_SUCCESS)
        Report(true);
}

void MypageDataManager::SetUserPrivacy(bool hide) {
    if (SMSNetwork::SetUserPrivacy(this, new HttpCodeBean(), ID_PRIVACY, String("phonenumber"),
                                   String(hide ? "false" : "true")) != E_SUCCESS)
        Report(true);
}

void MypageDataManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    // A null bean counts as a failure.
    bool ok = bean && bean->httpStatus == 200;
    if (requestId == ID_UPDATE_PROFILE) {
        if (ok) {
            InitialAppParent::SaveRegister();
            // The accepted values become the previous ones, so a later failure returns to them.
            SetMyInfo(false);
        } else {
            auto values = ProfileValues();
            for (size_t i = 0; i < values.size(); ++i) *values[i] = __mypagePreValue[i];
        }
    }
    if (requestId == ID_UPDATE_PROFILE || requestId == ID_PRIVACY) Report(!ok);
}

void MypageDataManager::Report(bool failed) {
    CommonPopup* popup = __pPopup;
    __pPopup = nullptr;
    // The form is called before the deletion; no member may be touched after Report returns.
    if (popup) popup->OnCallBack(failed, false);
    delete this;
}
