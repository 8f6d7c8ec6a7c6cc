#pragma once
// Finds, creates and deletes the phone's address books by (name, owner).
// The default book (DEFAULT_ADDRESSBOOK_ID) always exists and cannot be
// deleted.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PimTypes.h"

namespace Qel { namespace Social {

class AddressbookManager : public Base::Object {
public:
    AddressbookManager() = default;
    // E_INVALID_STATE when the store cannot be read; E_DEVICE_BUSY while
    // other processes hold it past the wait (construct again later).
    result Construct();
    // The id of the book of (name, owner), both compared exactly; -1 with
    // the last result E_OBJ_NOT_FOUND when there is none.
    AddressbookId GetAddressbookId(const Base::String& name, const Base::String& owner) const;
    // A new book; -1 with E_OBJ_ALREADY_EXIST when the pair has one,
    // E_INVALID_ARG for an empty or over-long (100) name or owner.
    AddressbookId CreateAddressbook(const Base::String& name, const Base::String& owner);
    // Deletes the book with its contacts and categories; E_OBJ_NOT_FOUND,
    // or E_INVALID_OPERATION for the default book.
    result DeleteAddressbook(AddressbookId id);

private:
    bool constructed_ = false;
};

}}  // namespace Qel::Social
