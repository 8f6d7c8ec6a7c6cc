#include "threads/ResponseProcessor.h"

#include "handlers/NotificationHandler.h"
#include "runtime/IMHashMap.h"
#include "threads/YahooNotification.h"

ResponseProcessor::~ResponseProcessor()
{
    if (handlers_ != nullptr) handlers_->RemoveAll(true);
    delete handlers_;
}

void ResponseProcessor::setHandlersMap(IMHashMap* handlers) { handlers_ = handlers; }

void ResponseProcessor::Dispatch(Qel::Base::Object* object)
{
    auto* notification = dynamic_cast<YahooNotification*>(object);
    if (notification == nullptr || notification->getNotificationName() == nullptr || handlers_ == nullptr) return;
    auto* handler = dynamic_cast<NotificationHandler*>(handlers_->get(notification->getNotificationName()));
    if (handler != nullptr) handler->handle(notification);
    notification->setStored(true);   // unless the handler said otherwise
}
