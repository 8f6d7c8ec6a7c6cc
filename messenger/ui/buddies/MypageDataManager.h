#pragma once
// The my-page area's server calls that the settings forms use: the own
// profile update (request 901) and the phone-number privacy (909). The end
// is reported to the form handed over with SetCommonPopupInstance through
// CommonPopup::OnCallBack(failed, false); the manager then deletes itself.
// The profile screens' other calls come with the my-page screens.

#include <array>

#include "IHttpCallBack.h"
#include "Qel/Base/String.h"

class CommonPopup;

class MypageDataManager : public IHttpCallBack {
public:
    static constexpr long ID_UPDATE_PROFILE = 901, ID_PRIVACY = 909;
    // name, status message, birthday (server form), e-mail, account e-mail.
    using Snapshot = std::array<Qel::Base::String, 5>;
    static Snapshot __mypageCurrentValue, __mypagePreValue;

    // The snapshots are kept: emptying them here would make a failed update
    // put back empty values.
    MypageDataManager() = default;
    void SetCommonPopupInstance(CommonPopup* popup) { __pPopup = popup; }
    // Copies the five own-profile values into the current (true) or the
    // previous (false) snapshot. Callers take the previous one before they
    // change a value; a failed update puts it back.
    static void SetMyInfo(bool current);
    void SetValueUpdateUserProfile(const Qel::Base::String& name, const Qel::Base::String& status,
                                   const Qel::Base::String& birthday, const Qel::Base::String& email,
                                   const Qel::Base::String& account);
    // The phone number hidden (true) or shown.
    void SetUserPrivacy(bool hide);
    void OnReceiveNetN(long requestId, ResultBean* bean) override;

private:
    void Report(bool failed);
    CommonPopup* __pPopup = nullptr;
};
