#include "request/RequestEventListener.h"

#include <algorithm>

RequestEventListener::~RequestEventListener() { RemoveAll(); }

RequestEventListener& RequestEventListener::operator=(const RequestEventListener& other) {
    if (this != &other) listeners_ = other.listeners_;
    return *this;
}

bool RequestEventListener::Add(const IRequestEventListener& listener) {
    listeners_.push_back(const_cast<IRequestEventListener*>(&listener));
    return true;
}

void RequestEventListener::Remove(const IRequestEventListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void RequestEventListener::RemoveAll() { listeners_.clear(); }

bool RequestEventListener::Contains(const IRequestEventListener& listener) const {
    return std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end();
}

int RequestEventListener::GetCount() const { return static_cast<int>(listeners_.size()); }

IRequestEventListener* RequestEventListener::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return listeners_[index];
}

// The count is read once; each position is fetched afresh, so a member that
// left is skipped (and the one after it moves into its place).
template <typename Call> void RequestEventListener::ForEach(Call call) {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (IRequestEventListener* listener = GetAt(i)) call(listener);
    }
}

void RequestEventListener::OnRequestHeaderCompleted(RequestType type, RequestData* data) {
    ForEach([&](IRequestEventListener* l) { l->OnRequestHeaderCompleted(type, data); });
}

void RequestEventListener::OnRequestProgress(RequestType type, long received, long total, RequestData* data) {
    ForEach([&](IRequestEventListener* l) { l->OnRequestProgress(type, received, total, data); });
}

void RequestEventListener::OnRequestCompleted(RequestType type, RequestData* data) {
    ForEach([&](IRequestEventListener* l) { l->OnRequestCompleted(type, data); });
}

void RequestEventListener::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    ForEach([&](IRequestEventListener* l) { l->OnRequestErrorOccurred(type, error, data); });
}
