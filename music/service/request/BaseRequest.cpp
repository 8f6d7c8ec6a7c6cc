#include "request/BaseRequest.h"

BaseRequest::BaseRequest(const RequestData& data, BaseRequestManager* manager, bool xmlCheck, bool progress)
    : data_(data), xmlCheck_(xmlCheck), progress_(progress), manager_(manager) {}

BaseRequest::~BaseRequest() { listeners_.RemoveAll(); }

void BaseRequest::SetRequestEventListener(const RequestEventListener& listeners) { listeners_ = listeners; }

bool BaseRequest::AddRequestEventListener(const IRequestEventListener& listener) { return listeners_.Add(listener); }

void BaseRequest::RemoveRequestEventListener(const IRequestEventListener& listener) { listeners_.Remove(listener); }

void BaseRequest::RemoveAllRequestEventListener() { listeners_.RemoveAll(); }

bool BaseRequest::ContainsRequestEventListener(const IRequestEventListener& listener) const {
    return listeners_.Contains(listener);
}

void BaseRequest::NotifyRequestRemove() {
    if (manager_) manager_->RemoveRequestFromQueue(data_.queueIndex);
}
