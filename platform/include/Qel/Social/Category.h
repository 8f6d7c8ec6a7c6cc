#pragma once
// A named group of contacts of one address book. Membership is kept in the
// object and written with Addressbook::UpdateCategory.

#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/Record.h"

namespace Qel { namespace Social {

class Category : public Record {
public:
    Category() : Record(RECORD_TYPE_CATEGORY) {}
    Category(const Category& other) = default;
    Category& operator=(const Category& other) = default;

    Base::String GetName() const { return name_; }
    // E_INVALID_ARG for a name longer than MAX_CATEGORY_NAME_LENGTH.
    result SetName(const Base::String& name);

    bool HasMember(RecordId contactId) const;
    // E_INVALID_ARG for an invalid id; adding a member twice is E_OBJ_ALREADY_EXIST.
    result AddMember(RecordId contactId);
    // E_OBJ_NOT_FOUND when the contact is no member.
    result RemoveMember(RecordId contactId);
    int GetMemberCount() const { return static_cast<int>(members_.size()); }
    const std::vector<RecordId>& GetMembers() const { return members_; }

private:
    friend class PimRecordAccess;
    Base::String name_;
    std::vector<RecordId> members_;
};

}}  // namespace Qel::Social
