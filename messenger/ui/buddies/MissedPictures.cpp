/*
 * Stores buddy pictures that arrive and keeps those that failed to be asked again. Take judges a
 * reply and passes the outcome to MissedFetches, which calls back into Ask for a new request; its
 * reply comes in through OnReceiveNetN and goes to Take again. The single object deletes itself in
 * GoIfDone, so callers must not hold on to it.
 */
#include "MissedPictures.h"

#include "ContactManager.h"
#include "ContentBeans.h"
#include "MypageDataManager.h"
#include "QMRSystemUtil.h"
#include "SMSNetwork.h"

using Qel::Base::String;
using Outcome = MissedFetches::Outcome;

MissedPictures* MissedPictures::s_instance = nullptr;

MissedPictures::MissedPictures() : fetches_("missed pictures", [this](const String& id) { return Ask(id); }) {}

// Clearing the pointer lets a later miss make a new object.
MissedPictures::~MissedPictures() {
    if (s_instance == this) s_instance = nullptr;
}

MissedPictures* MissedPictures::Instance() {
    if (s_instance == nullptr) s_instance = new MissedPictures();
    return s_instance;
}

void MissedPictures::DeleteSelf() { delete s_instance; }

std::vector<String> MissedPictures::Missed() {
    return s_instance ? s_instance->fetches_.Missed() : std::vector<String>();
}

bool MissedPictures::Take(ResultBean* reply) {
    auto* content = dynamic_cast<GetHttpContent*>(reply);
    if (content == nullptr || content->tag.IsEmpty()) return false;
    const String id = content->tag;
    const int status = reply->httpStatus;
    String path;
    // This holds for any status but 200; a 200 is judged below by its content, its path and the
    // file write.
    Outcome outcome = MissedFetches::OutcomeOf(status);
    if (status == 200 && content->content && MypageDataManager::ProfileImagePath(id, path)) {
        QMRSystemUtil::MakeDirectory(String("/Home/profileImage/"));
        outcome = QMRSystemUtil::WriteFileWhole(path, *content->content) ? Outcome::GOT : Outcome::NOT_KEPT;
    } else if (status == 200) {
        outcome = Outcome::REFUSED;   // a reply of another shape
    }
    if (outcome != Outcome::GOT && outcome != Outcome::REFUSED)
        QMRSystemUtil::WriteLog("[WARN] Picture of %ls not got (%d): asked again", id.GetPointer(), status);
    // Nothing missed yet: a picture got or refused needs no object.
    if (s_instance || (outcome != Outcome::GOT && outcome != Outcome::REFUSED))
        Instance()->fetches_.Ended(id, outcome);
    return outcome == Outcome::GOT;
}

void MissedPictures::Fetch(const String& id) {
    MissedPictures* self = Instance();
    self->fetches_.Fetch(id);
    // This may delete the object, so self must not be used afterwards.
    self->GoIfDone();   // nothing asked (no call could start): gone again
}

void MissedPictures::Settle() {
    if (s_instance) s_instance->GoIfDone();
}

bool MissedPictures::Ask(const String& id) {
    return SMSNetwork::GetBuddyProfileImage(this, new GetHttpContent(id), EVENT_PICTURE, id, String("160"),
                                            SMSNetwork::Lane::BACKGROUND) == E_SUCCESS;
}

void MissedPictures::OnReceiveNetN(long, ResultBean* bean) {
    if (bean == nullptr) return;
    const bool stored = Take(bean);
    // Take only reads the bean, so it is freed here, after the outcome is known.
    delete bean;
    if (stored) ContactManager::RefreshVisibleForm();
    // Must stay last, as it may delete this object.
    GoIfDone();
}

void MissedPictures::GoIfDone() {
    if (s_instance == this && fetches_.Idle()) delete this;
}
