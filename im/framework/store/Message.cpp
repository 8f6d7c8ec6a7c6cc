#include "store/Message.h"

#include "Qel/Base/LongLong.h"

// A record read back from a store has no ticks; its id is then the stored one,
// so that writing it again finds its own row.
int MessageImpl::GetHashCode()
{
    if (ticks_ == 0 && messageId_ != 0) return messageId_;
    return Qel::Base::LongLong(ticks_).GetHashCode();
}
