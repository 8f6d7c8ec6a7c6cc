#pragma once
// The addressees of an SMS or e-mail, by kind (to, cc, bcc). A value.

#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Messaging {

enum RecipientType {
    RECIPIENT_TYPE_TO = 0,
    RECIPIENT_TYPE_CC = 1,
    RECIPIENT_TYPE_BCC = 2,
};

class RecipientList : public Base::Object {
public:
    RecipientList() = default;
    ~RecipientList() override = default;
    // E_INVALID_ARG for an empty address or an unknown type;
    // E_OBJ_ALREADY_EXIST for an address already in that kind.
    result Add(RecipientType type, const Base::String& recipient);
    result Remove(RecipientType type, const Base::String& recipient);
    void RemoveAll();
    std::vector<Base::String> GetList(RecipientType type) const;
    int GetCount() const;

private:
    std::vector<Base::String> lists_[3];
};

}}  // namespace Qel::Messaging
