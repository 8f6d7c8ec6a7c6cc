/*
 * Keeps failed picture requests with their waiting listeners and lets a MissedFetchRetry decide
 * when to ask again. Ended() sorts each request: an answer sets off the retry, an outage adds an
 * entry and starts the back-off. When the retry fires, AskAll() passes the data of every entry to
 * ask_.
 */
#include "request/MissedPictures.h"

#include <algorithm>

#include "request/BaseRequest.h"

MissedPictures::MissedPictures(Ask ask, Waiting waiting) : ask_(std::move(ask)), stillWaiting_(std::move(waiting)) {}

bool MissedPictures::Same(const RequestData& a, const RequestData& b) {
    return a.imageType == b.imageType && a.index == b.index && a.key1 == b.key1 && a.url == b.url;
}

bool MissedPictures::IsOutage(const BaseRequest& request) {
    const RequestData& data = request.GetRequestData();
    return request.Failed() && MissedFetchRetry::IsOutage(data) && !data.url.IsEmpty() &&
           request.GetRequestError() != REQUEST_ERROR_BAD_REPLY;
}

void MissedPictures::Ended(const BaseRequest& request) {
    if (request.ServerAnswered()) {
        retry_.Answered();
        return;
    }
    if (!IsOutage(request)) return;
    Entry entry{request.GetRequestData(), {}};
    const RequestEventListener& listeners = request.GetRequestEventListener();
    for (int i = 0; i < listeners.GetCount(); ++i)
        if (const IRequestEventListener* l = listeners.GetAt(i); l && stillWaiting_(*l)) entry.waiting.push_back(l);
    if (entry.waiting.empty()) return;   // its screens are gone
    // Removes an older entry for the same picture, so the new one replaces it, listeners included.
    AskedAnew(entry.data);
    missed_.push_back(std::move(entry));
    retry_.Missed();
}

void MissedPictures::AskedAnew(const RequestData& data) {
    std::erase_if(missed_, [&](const Entry& e) { return Same(e.data, data); });
}

void MissedPictures::Forget(const IRequestEventListener& listener) {
    // The kept pointers are only compared by address after Ended(), not followed.
    for (Entry& e : missed_) std::erase(e.waiting, &listener);
    std::erase_if(missed_, [](const Entry& e) { return e.waiting.empty(); });
    if (missed_.empty()) retry_.Stop();
}

void MissedPictures::Clear() {
    missed_.clear();
    retry_.Stop();
}

void MissedPictures::AskAll() {
    std::vector<Entry> missed;
    // ask_ may come back into Ended() or AskedAnew() and change missed_, which would break a loop
    // running over it.
    missed.swap(missed_);   // a picture missed again is kept anew as it fails
    for (const Entry& e : missed) ask_(e.data);
}
