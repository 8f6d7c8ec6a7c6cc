#pragma once
// The request object behind the my-page screens and the buddy profile: the
// own profile update, picture upload and removal, the phone-number privacy,
// block and add-buddy requests for one buddy and the download of a buddy's
// full-size picture. Replies are written into the store and the settings
// values and reported to the asking form's CommonPopup callbacks while it
// waits; once Back ended the wait, what the request did is still stored
// (a failed change put back) and told the same way when the form is on
// screen with nothing open over it; a form busy otherwise hears
// OnUnwaitedEnd, a form that went hears nothing. A manager deletes itself after its last
// callback. It also reads the relationship ranking for the ranking screens.

#include <array>
#include <functional>
#include <vector>

#include "CommonPopup.h"
#include "IHttpCallBack.h"
#include "Qel/Base/String.h"

class AddBuddyBean;
class ArrayListBean;
class BuddyServerInfoBean;
namespace Qel { namespace Base { class ByteBuffer; namespace Collection { class LinkedList; } } }

class MypageDataManager : public IHttpCallBack {
public:
    static constexpr long ID_UPDATE_PROFILE = 901, ID_UPLOAD_IMAGE = 902, ID_DELETE_IMAGE = 903, ID_BLOCK = 904,
                          ID_BLOCK_END_CHAT = 905, ID_ADD_BUDDY = 906, ID_PREVIEW_IMAGE = 908,
                          ID_PRIVACY = 909;
    // name, status message, birthday (server form), e-mail, account e-mail.
    using Snapshot = std::array<Qel::Base::String, 5>;
    // The values being sent, and the values the server last accepted.
    static Snapshot __mypageCurrentValue, __mypagePreValue;
    // Own-profile updates sent and not yet answered.
    static int UpdatesUnderWay() { return __nUpdatesUnderWay; }

    // The snapshots are kept: emptying them here would make a failed update
    // put back empty values.
    MypageDataManager() = default;
    ~MypageDataManager() override;
    // The form that waits (its wait now shown), before the request goes.
    void SetCommonPopupInstance(CommonPopup* popup) { __link = popup ? popup->WaitLink() : CommonPopup::Link(); }
    // Copies the five own-profile values into the current (true) or the
    // saved (false) snapshot; the saved one stays the server's while an
    // update is under way.
    static void SetMyInfo(bool current);
    // A setting the request changes, put back when it fails unless it was
    // changed again meanwhile.
    template <class T>
    void PutBackOnFailure(T& setting, const T& before) {
        const T after = setting;
        __putBack.push_back([&setting, before, after] {
            if (setting == after) setting = before;
        });
    }

    void SetValueUpdateUserProfile(const Qel::Base::String& name, const Qel::Base::String& status,
                                   const Qel::Base::String& birthday, const Qel::Base::String& email,
                                   const Qel::Base::String& account);
    // The bytes are the request body; the request takes the buffer.
    void SetValueUpdateUserProfileImage(Qel::Base::ByteBuffer* image, const Qel::Base::String& contentType);
    void SetDefaultUserProfileImage();
    void GetBuddyProfileImage(const Qel::Base::String& buddyId);
    // Both post the same request; endChat also ends the chat with the buddy
    // once the server has accepted.
    void SetBlockBuddy(const Qel::Base::String& buddyId, bool endChat);
    // The phone number hidden (true) or shown.
    void SetUserPrivacy(bool hidePhoneNumber);
    void SetValueAddBuddy_Profile(const Qel::Base::String& buddyId);
    // Appends the buddy of an add-buddy reply to the added-buddies list.
    void InsertDBBuddyAddBuddy_Profile(ResultBean* reply);
    // The buddy an add-buddy reply describes, as the store keeps a friend:
    // only the reply's non-empty values, its number standing in for a
    // missing name, the number not known from the phone book.
    static BuddyServerInfoBean* BuddyFromAddReply(const AddBuddyBean& added);

    // The full 7-day ranking (at most 30 rows) and the five best, each
    // recomputed first; rows is emptied first. The store's error code.
    static result GetAllRelationshipData(Qel::Base::Collection::LinkedList& rows);
    static result GetAllRelationshipData_Hide(Qel::Base::Collection::LinkedList& rows);
    static result GetRelationshipDataTop5(Qel::Base::Collection::LinkedList& rows);

    // "/Home/profileImage/<id>.jpg" for an id of letters, digits, "+", "-",
    // "_" and "." (but not "." or ".."); false, and no path, for any other.
    static bool ProfileImagePath(const Qel::Base::String& buddyId, Qel::Base::String& path);

    void OnReceiveNetN(long requestId, ResultBean* bean) override;

private:
    // The form to tell the end as awaited: while it waits for this request,
    // or, once Back ended the wait, while it is on screen with nothing open.
    CommonPopup* Told() const {
        CommonPopup* form = __link.Form();
        return form && (__link.Waited() || form->IsIdleOnScreen()) ? form : nullptr;
    }
    void Report(bool failed, bool flag);
    // The own-profile update ended: accepted, or its values put back where
    // nothing changed them since.
    void EndUpdate(bool accepted);
    void OnAddBuddy(ResultBean* reply);
    void OnPreviewImage(ResultBean* reply);
    void ReportStatus(bool failed, bool add, bool block, bool historyDeleted, const Qel::Base::String& fault);

    static int __nUpdatesUnderWay;
    ArrayListBean* __pAddedBuddies = nullptr;   // owned
    CommonPopup::Link __link;
    bool __bUpdating = false;                 // an own-profile update is under way
    Snapshot __sent;                          // the values the update carries
    std::vector<std::function<void()>> __putBack;
};
