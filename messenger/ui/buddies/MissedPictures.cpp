#include "MissedPictures.h"

#include <algorithm>

#include "ContactManager.h"
#include "ContentBeans.h"
#include "MypageDataManager.h"
#include "QMRSystemUtil.h"
#include "SMSCallBack.h"
#include "SMSNetwork.h"

using Qel::Base::String;

MissedPictures* MissedPictures::s_instance = nullptr;

namespace {

constexpr const char* kWaitName = "missed pictures";

// The server answered the call, whatever it said: a status of its own, or
// a reply that is not what was asked.
bool Answered(int status) {
    return (status >= 100 && status <= 599) || status == static_cast<int>(E_INVALID_CONTENT) ||
           status == static_cast<int>(E_OUT_OF_RANGE);
}

// A failure of the server's moment (a 5xx): asked again after the back-off.
bool ServerFailed(int status) { return status >= 500 && status <= 599; }

}  // namespace

MissedPictures::MissedPictures() { backOff_.Construct(*this); }

MissedPictures::~MissedPictures() {
    if (s_instance == this) {
        s_instance = nullptr;
        SMSCallBack::OnNextAnswer(kWaitName, nullptr);
    }
}

MissedPictures* MissedPictures::Instance() {
    if (s_instance == nullptr) s_instance = new MissedPictures();
    return s_instance;
}

void MissedPictures::DeleteSelf() { delete s_instance; }

std::vector<String> MissedPictures::Missed() { return s_instance ? s_instance->missed_ : std::vector<String>(); }

bool MissedPictures::Take(ResultBean* reply) {
    auto* content = dynamic_cast<GetHttpContent*>(reply);
    if (content == nullptr || content->tag.IsEmpty()) return false;
    const String id = content->tag;
    const int status = reply->httpStatus;
    String path;
    if (status == 200 && content->content && MypageDataManager::ProfileImagePath(id, path)) {
        QMRSystemUtil::MakeDirectory(String("/Home/profileImage/"));
        if (QMRSystemUtil::WriteFileWhole(path, *content->content)) {
            if (s_instance) s_instance->Forget(id);
            return true;
        }
        QMRSystemUtil::WriteLog("[WARN] Picture of %ls not written: asked again later", id.GetPointer());
        Instance()->Miss(id, false);
        return false;
    }
    if (!Answered(status)) {
        QMRSystemUtil::WriteLog("[WARN] Picture of %ls not answered (%d): asked again", id.GetPointer(), status);
        Instance()->Miss(id, true);
    } else if (ServerFailed(status)) {
        // Not at the next answer: that may be the next 5xx.
        QMRSystemUtil::WriteLog("[WARN] Picture of %ls failed at the server (%d): asked again", id.GetPointer(), status);
        Instance()->Miss(id, false);
    } else if (s_instance) {
        s_instance->Forget(id);   // the server's refusal stands
    }
    return false;
}

void MissedPictures::Fetch(const String& id) {
    MissedPictures* self = Instance();
    if (!self->Asked(id)) self->Ask(id);
    self->GoIfDone();   // nothing asked (no call could start): gone again
}

void MissedPictures::Settle() {
    if (s_instance) s_instance->GoIfDone();
}

void MissedPictures::Miss(const String& id, bool unanswered) {
    if (std::find(missed_.begin(), missed_.end(), id) == missed_.end()) missed_.push_back(id);
    if (unanswered) SMSCallBack::OnNextAnswer(kWaitName, &MissedPictures::AskAllAgain);
    if (!backOff_.IsRunning() && asked_.empty()) backOff_.Start(waitMs_);
}

void MissedPictures::Forget(const String& id) {
    missed_.erase(std::remove(missed_.begin(), missed_.end(), id), missed_.end());
}

void MissedPictures::AskAllAgain() {
    if (s_instance == nullptr) return;
    const std::vector<String> missed = s_instance->missed_;
    for (const String& id : missed)
        if (!s_instance->Asked(id)) s_instance->Ask(id);
}

bool MissedPictures::Asked(const String& id) const {
    return std::find(asked_.begin(), asked_.end(), id) != asked_.end();
}

void MissedPictures::Ask(const String& id) {
    if (SMSNetwork::GetBuddyProfileImage(this, new GetHttpContent(id), EVENT_PICTURE, id, String("160"),
                                         SMSNetwork::Lane::BACKGROUND) == E_SUCCESS)
        asked_.push_back(id);
}

void MissedPictures::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    for (const String& id : missed_) {
        if (Asked(id)) continue;
        Ask(id);   // the others follow once this one is answered
        return;
    }
}

void MissedPictures::OnReceiveNetN(long, ResultBean* bean) {
    if (bean == nullptr) return;
    if (auto* content = dynamic_cast<GetHttpContent*>(bean))
        asked_.erase(std::remove(asked_.begin(), asked_.end(), content->tag), asked_.end());
    // The next back-off: longer while the server stays silent or failing.
    const bool failed = !Answered(bean->httpStatus) || ServerFailed(bean->httpStatus);
    waitMs_ = failed ? std::min(waitMs_ * 2, LAST_WAIT_MS) : FIRST_WAIT_MS;
    const bool stored = Take(bean);
    delete bean;
    if (stored) {
        ContactManager::RefreshVisibleForm();
        AskAllAgain();
    }
    GoIfDone();
}

void MissedPictures::GoIfDone() {
    if (s_instance != this) return;
    if (missed_.empty() && asked_.empty()) {
        backOff_.Cancel();
        delete this;
        return;
    }
    if (asked_.empty() && !backOff_.IsRunning()) backOff_.Start(waitMs_);
}
