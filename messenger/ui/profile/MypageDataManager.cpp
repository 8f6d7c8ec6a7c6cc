/*
 * Each object carries one request to the server and handles its reply. A request method passes
 * itself to SMSNetwork with a request id and a new bean, and a send that does not succeed is fed
 * into OnReceiveNetN with a null bean, so both outcomes end there. OnReceiveNetN first runs the
 * put-backs of a failed change, then updates the store or settings, reports through __link and
 * deletes the object. The two snapshots and the update counter are static and shared by all
 * managers. The ranking readers are static as well and need no request.
 */
#include "MypageDataManager.h"

#include <memory>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyServerInfoBean.h"
#include "CommonPopup.h"
#include "ContactBeans.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "ErrorCode.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "MissedPictures.h"
#include "PreViewImage.h"
#include "PrivacyReadBack.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Base::Collection::LinkedList;

// The slots follow the order of ProfileValues. Being static, they outlive each manager, so one
// update's accepted values are what a later failed update puts back.
MypageDataManager::Snapshot MypageDataManager::__mypageCurrentValue, MypageDataManager::__mypagePreValue;
int MypageDataManager::__nUpdatesUnderWay = 0;

namespace {
// Pointers to the live settings, in slot order. SetMyInfo and EndUpdate pair them with snapshots
// by index, and SetValueUpdateUserProfile fills __sent in the same order, so a reordering here
// must be made there too.
std::array<String*, 5> ProfileValues() {
    return {&InitConst::MYNAME, &InitConst::MYSTATUS_MESSAGE, &InitConst::MYBIRTHDAY_PROFILE, &InitConst::MYEMAIL,
            &InitConst::MYNORWEND_ACCOUNT};
}

// May be null, which the callers check before use.
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }

// Only ASCII letters and digits and four signs pass. A slash does not, so an id made of these
// characters stays a single file name.
bool IsPictureIdChar(mchar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'_' || c == u'.';
}

// Null when the application, its frame or a current form is absent.
Qel::Ui::Controls::Form* CurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::Ui::Controls::Frame* frame = app && app->GetAppFrame() ? app->GetAppFrame()->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

// Empties the caller's rows, recomputes the ranking, loads it and appends a
// copy of each loaded row.
template <class Bean, class Load>
result LoadRanking(LinkedList& rows, Load load) {
    // Done before the store is looked up, so after any error the caller holds an empty list rather
    // than old rows.
    rows.RemoveAll(true);
    DbManager* db = Store();
    if (!db) return E_INVALID_STATE;
    db->GenerateRankSevenDays();
    ArrayListBean loaded;
    result r = load(*db, &loaded);
    if (r != E_SUCCESS) return r;
    // The copies go to the caller because loaded ends with this function. A row of another type is
    // skipped, so rows can be shorter than what was loaded.
    for (int i = 0; i < loaded.GetCount(); ++i)
        if (auto* row = dynamic_cast<Bean*>(loaded.GetAt(i))) rows.Add(new Bean(*row));
    return E_SUCCESS;
}
}  // namespace

MypageDataManager::~MypageDataManager() {
    // Takes back the count of an update that ends without EndUpdate. EndUpdate clears the flag, so
    // an ended update is not counted down twice.
    if (__bUpdating) --__nUpdatesUnderWay;
    delete __pAddedBuddies;
}

void MypageDataManager::SetMyInfo(bool current) {
    // While an update is under way the saved values stay the server's.
    if (!current && __nUpdatesUnderWay > 0) return;
    Snapshot& target = current ? __mypageCurrentValue : __mypagePreValue;
    auto values = ProfileValues();
    for (size_t i = 0; i < values.size(); ++i) target[i] = *values[i];
}

// On failure a value is put back only if it is still the one sent. With "A" saved and "B" sent, a
// setting still at "B" returns to "A", but one changed to "C" meanwhile stays "C".
void MypageDataManager::EndUpdate(bool accepted) {
    auto values = ProfileValues();
    for (size_t i = 0; i < values.size(); ++i) {
        // The values sent are saved, not the present settings, which may have changed since the
        // request left.
        if (accepted) __mypagePreValue[i] = __sent[i];
        else if (*values[i] == __sent[i]) *values[i] = __mypagePreValue[i];
    }
    __bUpdating = false;
    --__nUpdatesUnderWay;
}

bool MypageDataManager::ProfileImagePath(const String& buddyId, String& path) {
    path.Clear();
    // "." and ".." consist of allowed characters, so the loop below would let them through.
    if (buddyId.IsEmpty() || buddyId == String(".") || buddyId == String("..")) return false;
    for (int i = 0; i < buddyId.GetLength(); ++i)
        if (!IsPictureIdChar(buddyId[i])) return false;
    path = String("/Home/profileImage/") + buddyId + String(".jpg");
    return true;
}

void MypageDataManager::SetValueUpdateUserProfile(const String& name, const String& status, const String& birthday,
                                                  const String& email, const String& account) {
    // The values, the flag and the count must be in place before the send: a refused send runs
    // EndUpdate at once, which reads __sent and lowers the count.
    __sent = {name, status, birthday, email, account};
    __bUpdating = true;
    ++__nUpdatesUnderWay;
    // OnReceiveNetN deletes this object, so no member may be used after this statement. The same
    // holds for the other request methods.
    if (SMSNetwork::UpdateUserProfile(this, new HttpCodeBean(), ID_UPDATE_PROFILE, name, status, birthday, email,
                                      account) != E_SUCCESS)
        OnReceiveNetN(ID_UPDATE_PROFILE, nullptr);
}

void MypageDataManager::SetValueUpdateUserProfileImage(Qel::Base::ByteBuffer* image, const String& contentType) {
    if (SMSNetwork::UpdateUserProfileImage(this, new GetHttpContent(), ID_UPLOAD_IMAGE, image, contentType) !=
        E_SUCCESS)
        OnReceiveNetN(ID_UPLOAD_IMAGE, nullptr);
}

void MypageDataManager::SetDefaultUserProfileImage() {
    if (SMSNetwork::DeleteUserProfileImage(this, new HttpCodeBean(), ID_DELETE_IMAGE) != E_SUCCESS)
        OnReceiveNetN(ID_DELETE_IMAGE, nullptr);
}

void MypageDataManager::GetBuddyProfileImage(const String& buddyId) {
    // The bean is built with the buddy's id because the reply handler tells the form whose picture
    // arrived from the bean's tag.
    if (SMSNetwork::GetBuddyProfileImage(this, new GetHttpContent(buddyId), ID_PREVIEW_IMAGE, buddyId, String()) !=
        E_SUCCESS)
        OnReceiveNetN(ID_PREVIEW_IMAGE, nullptr);
}

void MypageDataManager::SetBlockBuddy(const String& buddyId, bool endChat) {
    // The request id is what carries endChat to the reply: OnReceiveNetN derives it again from
    // ID_BLOCK_END_CHAT.
    long id = endChat ? ID_BLOCK_END_CHAT : ID_BLOCK;
    if (SMSNetwork::BlockBuddy(this, new GetHttpContent(buddyId), id, buddyId) != E_SUCCESS) OnReceiveNetN(id, nullptr);
}

void MypageDataManager::SetUserPrivacy(bool hidePhoneNumber) {
    // The value sent says whether the number is shown, the reverse of the parameter: hiding sends
    // "false".
    if (SMSNetwork::SetUserPrivacy(this, new HttpCodeBean(), ID_PRIVACY, String("phonenumber"),
                                   String(hidePhoneNumber ? "false" : "true")) != E_SUCCESS)
        OnReceiveNetN(ID_PRIVACY, nullptr);
}

// The body is a list of the word "address" followed by a map from "address" to the number. The
// plus is added here, so buddyId "49123" goes out as "+49123" and an id that already has a plus
// would get two.
void MypageDataManager::SetValueAddBuddy_Profile(const String& buddyId) {
    auto* document = new Qel::Base::Collection::ArrayList();
    document->Add(new String("address"));
    auto* entry = new Qel::Base::Collection::HashMap();
    entry->Construct(16, 0.75f);
    entry->Add(new String("address"), new String(String("+") + buddyId));
    document->Add(entry);
    if (SMSNetwork::AddBuddy(this, new AddBuddyBean(), ID_ADD_BUDDY, document) != E_SUCCESS)
        OnReceiveNetN(ID_ADD_BUDDY, nullptr);
}

// A reply of another type adds nothing. The list is made on first use and freed by the destructor.
void MypageDataManager::InsertDBBuddyAddBuddy_Profile(ResultBean* reply) {
    auto* added = dynamic_cast<AddBuddyBean*>(reply);
    if (!added) return;
    if (!__pAddedBuddies) __pAddedBuddies = new ArrayListBean();
    __pAddedBuddies->Add(BuddyFromAddReply(*added));
}

// The caller receives a new bean and must hand it on or delete it.
BuddyServerInfoBean* MypageDataManager::BuddyFromAddReply(const AddBuddyBean& added) {
    auto* bean = new BuddyServerInfoBean();
    if (!added.buddy.IsEmpty()) bean->SetBuddyID(added.buddy);
    if (!added.name.IsEmpty()) bean->SetName(added.name);
    if (!added.status.IsEmpty()) bean->SetStatusMessage(added.status);
    if (!added.birthday.IsEmpty()) bean->SetBirthday(added.birthday);
    if (!added.email.IsEmpty()) bean->SetEmail(added.email);
    if (!added.orgnum.IsEmpty()) bean->SetPhoneNumber(added.orgnum);
    // An empty value leaves the sent flag alone, so an absent setting stays distinct from an
    // explicit "false".
    if (!added.showphonenumber.IsEmpty()) {
        bean->showPhoneNumber = added.showphonenumber == String("true");
        bean->sentShowPhoneNumber = true;
    }
    // This value and blocked below are not taken from the reply, yet both are marked as sent.
    bean->knownPhoneNumber = false;
    bean->sentKnownPhoneNumber = true;
    // Without a name the number stands for it.
    if (added.name.IsEmpty()) bean->SetName(added.orgnum);
    bean->blocked = false;
    bean->sentBlocked = true;
    return bean;
}

void MypageDataManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    // Frees the reply on leaving the function. It is a local, so it stays valid past the deletion
    // of this object at the end.
    std::unique_ptr<ResultBean> owned(bean);
    bool ok = bean && bean->httpStatus == 200;
    String fault = bean ? bean->faultCode : String();
    const bool unknown = !ok && bean && ErrorCode::OutcomeUnknown(bean->httpStatus);
    // Set before any report below, so the form has it when its callback runs. 0 stands for a
    // success, a known failure or no reply at all.
    if (CommonPopup* popup = Told()) popup->SetWriteOutcome(unknown ? static_cast<unsigned long>(bean->httpStatus) : 0);
    // A privacy change that may have been made is read back rather than put back.
    const bool readBack = requestId == ID_PRIVACY && unknown;
    // Runs before the reports, so a form that redraws in its callback shows the restored settings.
    // A preview download is left out because it changes no setting.
    if (!ok && requestId != ID_PREVIEW_IMAGE && !readBack)
        for (const auto& putBack : __putBack) putBack();
    switch (requestId) {
    case ID_UPDATE_PROFILE:
        if (ok) InitialAppParent::SaveRegister();
        EndUpdate(ok);
        Report(!ok, false);
        break;
    case ID_UPLOAD_IMAGE: {
        // A 200 whose bean is not a GetHttpContent counts as failed, and the own picture is then
        // not marked as kept.
        const bool done = ok && dynamic_cast<GetHttpContent*>(bean);
        if (done) PreViewImage::KeepOwnPicture(true);
        Report(!done, true);
        break;
    }
    case ID_DELETE_IMAGE:
        if (ok) PreViewImage::KeepOwnPicture(false);
        Report(!ok, false);
        break;
    case ID_PRIVACY:
        if (readBack) PrivacyReadBack::Start();
        Report(!ok, false);
        break;
    case ID_BLOCK:
    case ID_BLOCK_END_CHAT:
        if (!ok) {
            ReportStatus(true, false, true, false, fault);
        } else if (auto* content = dynamic_cast<GetHttpContent*>(bean)) {
            BuddiesView::checkMoveTab = 1;
            bool endChat = requestId == ID_BLOCK_END_CHAT;
            bool stored = false;
            if (DbManager* db = Store()) {
                // The ranking is recomputed after the block is written, so it is worked out from
                // the new state.
                stored = db->SetBlockInfo(content->tag, true, endChat) == E_SUCCESS;
                db->GenerateRankSevenDays();
            }
            // A block the phone could not store is reported as failed.
            ReportStatus(!stored, false, true, stored && endChat, fault);
        }
        break;
    case ID_ADD_BUDDY:
        OnAddBuddy(bean);
        break;
    case ID_PREVIEW_IMAGE:
        OnPreviewImage(bean);
        break;
    default:
        break;
    }
    delete this;
}

// flag is true for a picture upload and false for the other requests reported here.
void MypageDataManager::Report(bool failed, bool flag) {
    if (CommonPopup* popup = Told()) popup->OnCallBack(failed, flag);
    else if (CommonPopup* form = __link.Form()) form->OnUnwaitedEnd();
}

// add and block tell the form which kind of request ended, since both kinds share this callback.
void MypageDataManager::ReportStatus(bool failed, bool add, bool block, bool historyDeleted, const String& fault) {
    if (CommonPopup* popup = Told()) popup->OnCallBack_BuddyStatus(failed, add, block, historyDeleted, fault);
    else if (CommonPopup* form = __link.Form()) form->OnUnwaitedEnd();
}

void MypageDataManager::OnAddBuddy(ResultBean* reply) {
    String fault = reply ? reply->faultCode : String();
    // A null reply, as after a refused send, takes the status NOT_SUBMITTED and so goes the
    // failure way below.
    int status = reply ? reply->httpStatus : ResultBean::NOT_SUBMITTED;
    if (status != 200) {
        // A 204 is still reported as failed but brings up no error message, and neither does a
        // failure that no form is to be told of.
        if (status != 204 && Told()) {
            int kind = 0;
            ErrorCode::ShowWriteError(static_cast<unsigned long>(status), true, kind);
        }
        ReportStatus(true, true, false, false, fault);
        return;
    }
    BuddiesView::checkMoveTab = 1;
    auto* added = dynamic_cast<AddBuddyBean*>(reply);
    if (!added) {
        ReportStatus(true, true, false, false, fault);
        return;
    }
    // A fresh list makes PutBuddies store just the buddy of this reply.
    delete __pAddedBuddies;
    __pAddedBuddies = new ArrayListBean();
    InsertDBBuddyAddBuddy_Profile(reply);
    DbManager* db = Store();
    // The id is tested before PutBuddies, so a reply without one writes nothing.
    if (!db || added->buddy.IsEmpty() || db->PutBuddies(__pAddedBuddies) != E_SUCCESS) {
        ReportStatus(true, true, false, false, fault);
        return;
    }
    const String& id = added->buddy;
    // "1" fetches a picture and "2" clears the stored path. Any other value leaves the path as it
    // is.
    if (added->imgstatus == String("1")) {
        String path;
        if (!ProfileImagePath(id, path)) {
            // No file can be named after this id: no picture, and said so.
            ReportStatus(true, true, false, false, fault);
            return;
        }
        // Nobody waits for the picture: the add is told now, the picture
        // comes on the background lane (asked again when it does not).
        db->SetBuddyProfilePath(id, id);
        MissedPictures::Fetch(id);
    } else if (added->imgstatus == String("2")) {
        BuddyServerInfoBean cleared;
        cleared.SetBuddyID(id);
        cleared.SetImagePath(String());
        db->UpdateBuddyInfo(id, &cleared);
    }
    ReportStatus(false, true, false, false, fault);
}

void MypageDataManager::OnPreviewImage(ResultBean* reply) {
    // A form gone or left, or a preview closed meanwhile, hears nothing.
    CommonPopup* popup = __link.Form();
    if (!popup) return;
    Qel::Ui::Controls::Form* form = CurrentForm();
    if (!form || form->GetName() != String(PreViewImage::FORM_NAME)) return;
    auto* content = dynamic_cast<GetHttpContent*>(reply);
    if (reply && reply->httpStatus == 200 && content) {
        // A 200 without bytes is passed on as failed, with the tag still naming the buddy. Other
        // failures carry an empty tag.
        if (PreViewImage::formCheck)
            popup->OnCallBack_ByteBuffer(content->content, content->content == nullptr, content->tag);
        return;
    }
    popup->OnCallBack_ByteBuffer(nullptr, true, String());
}

result MypageDataManager::GetAllRelationshipData(LinkedList& rows) {
    return LoadRanking<RelationshipInfoBean>(rows, [](DbManager& db, ArrayListBean* out) {
        return db.LoadRelationship(out, 0);
    });
}

// Gives the same rows as GetAllRelationshipData; nothing is filtered here.
result MypageDataManager::GetAllRelationshipData_Hide(LinkedList& rows) { return GetAllRelationshipData(rows); }

// The rows are RelationRankInfoBean, the type MypageView casts them to, unlike the full ranking's
// RelationshipInfoBean.
result MypageDataManager::GetRelationshipDataTop5(LinkedList& rows) {
    return LoadRanking<RelationRankInfoBean>(rows, [](DbManager& db, ArrayListBean* out) {
        return db.GetRelationRank(out);
    });
}
