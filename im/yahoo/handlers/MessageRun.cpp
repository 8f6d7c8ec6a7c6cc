/*
 * Finds a run's staged new sender by contact id; the run keeps ownership.
 */
#include "handlers/MessageRun.h"

Contact* MessageRun::NewSender(const IMString& id) const
{
    for (const auto& sender : senders_)
        if (sender->GetContactId().Equals(id, true)) return sender.get();
    return nullptr;
}
