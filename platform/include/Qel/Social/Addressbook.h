#pragma once
// One address book of the phone: the default book or a book made by
// AddressbookManager for a (name, owner) pair. All books live in one
// owner-only SQLite store in the host root (see PimHost). Record ids are
// unique across contacts, categories and events.
//
// Changes made through this object are not reported to its own listener;
// changes made anywhere else are (IRecordEventListener). Lists returned by
// the ...N calls are new owning lists for the caller. A failing call
// returns null or a failure result and sets the last result.
// Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/Category.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/IRecordEventListener.h"

namespace Qel { namespace Social {

class PimBookWatch;

class Addressbook : public Base::Object {
public:
    Addressbook();
    ~Addressbook() override;
    Addressbook(const Addressbook&) = delete;
    Addressbook& operator=(const Addressbook&) = delete;

    // The default book; a null listener hears nothing. E_INVALID_STATE when
    // constructed already or the store cannot be read; E_DEVICE_BUSY while
    // other processes hold the store past the wait (construct again later).
    // Every call of an open book answers E_DEVICE_BUSY alike.
    result Construct(const IRecordEventListener* pListener = nullptr);
    // A book by id; E_OBJ_NOT_FOUND when there is none.
    result Construct(AddressbookId id, const IRecordEventListener* pListener);

    AddressbookId GetId() const { return id_; }
    Base::String GetName() const;

    // Contacts. AddContact stores a contact that has no record id yet and
    // gives it one (E_INVALID_ARG otherwise); UpdateContact rewrites a
    // stored contact of this book; both write everything in one transaction.
    result AddContact(Contact& contact);
    result UpdateContact(const Contact& contact);
    result RemoveContact(RecordId contactId);
    Contact* GetContactN(RecordId contactId) const;
    // The number of contacts, -1 on failure.
    int GetContactCount() const;
    // Contacts in record-id order, pages counted from 1; null (with
    // E_SUCCESS) past the last page, E_INVALID_ARG for a page or count below 1.
    Base::Collection::IList* GetContactsN(int pageNo, int countPerPage) const;
    // The same without thumbnails.
    Base::Collection::IList* GetContactsInBriefN(int pageNo, int countPerPage) const;
    // The ids of all contacts (LongLong objects) in record-id order.
    Base::Collection::IList* GetContactIdsN() const;
    // Searches: contacts whose stored value contains the text (phone
    // numbers as stored, names and e-mails ignoring case), in record-id
    // order; an empty list when none matches, E_INVALID_ARG for an empty text.
    Base::Collection::IList* SearchContactsByPhoneNumberN(const Base::String& phoneNumber) const;
    Base::Collection::IList* SearchContactsByNameN(const Base::String& name) const;
    Base::Collection::IList* SearchContactsByEmailN(const Base::String& email) const;
    // Contacts whose last revision lies in [from, to] (UTC).
    Base::Collection::IList* SearchContactsByLastRevisionN(const Base::DateTime& from, const Base::DateTime& to) const;
    // Removes every contact later, on this thread's loop, then calls the
    // listener once with the number removed. E_INVALID_STATE without a loop.
    result RemoveAllContacts(IRecordClearResultListener* pListener);

    // Categories, with their members.
    result AddCategory(Category& category);
    result UpdateCategory(const Category& category);
    result RemoveCategory(RecordId categoryId);
    Category* GetCategoryN(RecordId categoryId) const;
    Base::Collection::IList* GetAllCategoriesN() const;
    int GetCategoryCount() const;
    // As RemoveAllContacts; a null listener is allowed here.
    result RemoveAllCategories(IRecordClearResultListener* pListener = nullptr);

private:
    result Open(AddressbookId id, const IRecordEventListener* pListener);
    Base::Collection::IList* Page(int pageNo, int countPerPage, bool withThumbnails) const;

    AddressbookId id_ = -1;
    std::unique_ptr<PimBookWatch> watch_;
};

}}  // namespace Qel::Social
