#include "transport/YahooIMClientProperties.h"

void YahooIMClientProperties::Write(bool& flag, bool value)
{
    std::lock_guard<std::mutex> hold(lock_);
    flag = value;
    // A new refresh (a list flag cleared) can complete again.
    if (!value && (&flag == &hasContactList_ || &flag == &hasInvisibleList_)) contactListCompleted_ = false;
}

bool YahooIMClientProperties::TryCompleteList()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (refreshListFailed_ || !hasContactList_ || !hasInvisibleList_ || contactListCompleted_) return false;
    contactListCompleted_ = true;
    return true;
}
