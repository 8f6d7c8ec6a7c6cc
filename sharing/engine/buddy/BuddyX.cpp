#include "buddy/BuddyX.h"

bool BuddyX::Equals(const Qel::Base::Object& other) const
{
    auto* buddy = dynamic_cast<const Qel::Social::Services::Buddy*>(&other);
    return buddy != nullptr && buddy->GetUserId() == GetUserId();
}
