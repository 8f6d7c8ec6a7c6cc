#include "Qel/Social/Addressbook.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Host/EventLoop.h"
#include "social/pim/PimBookWatch.h"
#include "io/SqlResult.h"
#include "social/pim/PimStore.h"

namespace Qel { namespace Social {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;
using Base::Collection::IList;

// Runs a store call, setting the last result; null store on failure.
std::shared_ptr<PimStore> StoreOrFail(result& r) {
    std::shared_ptr<PimStore> store;
    r = PimStore::Open(store);
    return r == E_SUCCESS ? store : nullptr;
}

IList* Fail(result r) {
    SetLastResult(r);
    return nullptr;
}

}  // namespace

Addressbook::Addressbook() = default;
Addressbook::~Addressbook() = default;

result Addressbook::Construct(const IRecordEventListener* pListener) { return Open(DEFAULT_ADDRESSBOOK_ID, pListener); }

result Addressbook::Construct(AddressbookId id, const IRecordEventListener* pListener) { return Open(id, pListener); }

result Addressbook::Open(AddressbookId id, const IRecordEventListener* pListener) {
    if (watch_ != nullptr) return E_INVALID_STATE;
    result r = PimBookWatch::Open(BOOK_KIND_ADDRESS, id, pListener, watch_);
    if (r == E_SUCCESS) id_ = id;
    return r;
}

Base::String Addressbook::GetName() const {
    result r;
    Base::String name;
    auto store = StoreOrFail(r);
    if (store != nullptr) r = store->GetBookName(BOOK_KIND_ADDRESS, id_, name);
    SetLastResult(r);
    return name;
}

#define BOOK_STORE(store)                        \
    if (watch_ == nullptr) return E_INVALID_STATE; \
    result r_;                                   \
    auto store = StoreOrFail(r_);                \
    if (store == nullptr) return r_

result Addressbook::AddContact(Contact& contact) {
    BOOK_STORE(store);
    return store->AddContact(id_, contact, watch_->Origin());
}

result Addressbook::UpdateContact(const Contact& contact) {
    BOOK_STORE(store);
    return store->UpdateContact(id_, contact, watch_->Origin());
}

result Addressbook::RemoveContact(RecordId contactId) {
    BOOK_STORE(store);
    return store->RemoveContact(id_, contactId, watch_->Origin());
}

Contact* Addressbook::GetContactN(RecordId contactId) const {
    if (watch_ == nullptr) return reinterpret_cast<Contact*>(Fail(E_INVALID_STATE));
    result r;
    auto store = StoreOrFail(r);
    auto* contact = new Contact();
    if (store != nullptr) r = store->LoadContact(id_, contactId, true, *contact);
    SetLastResult(r);
    if (r == E_SUCCESS) return contact;
    delete contact;
    return nullptr;
}

int Addressbook::GetContactCount() const {
    result r = E_INVALID_STATE;
    int count = -1;
    if (watch_ != nullptr) {
        auto store = StoreOrFail(r);
        if (store != nullptr) r = store->CountRecords(id_, RECORD_TYPE_CONTACT, count);
    }
    SetLastResult(r);
    return r == E_SUCCESS ? count : -1;
}

namespace {

// The contacts of the ids, in order (ids removed meanwhile left out); null on a failure.
// The contacts as an owning list, the last result set to success.
IList* ListOf(std::vector<Contact>& contacts) {
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (Contact& contact : contacts) list->Add(new Contact(std::move(contact)));
    SetLastResult(E_SUCCESS);
    return list;
}

IList* Search(long bookId, const std::string& where, const std::vector<std::string>& params) {
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    // The ids and their contacts as of one moment.
    std::vector<Contact> contacts;
    r = store->Reading([&] {
        std::vector<RecordId> ids;
        result read = store->ContactIds(bookId, where, params, 0, 0, ids);
        return read == E_SUCCESS ? store->LoadContacts(bookId, ids, true, contacts) : read;
    });
    if (r != E_SUCCESS) return Fail(r);
    return ListOf(contacts);
}

}  // namespace

IList* Addressbook::Page(int pageNo, int countPerPage, bool withThumbnails) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (pageNo < 1 || countPerPage < 1) return Fail(E_INVALID_ARG);
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    long long offset = static_cast<long long>(pageNo - 1) * countPerPage;
    if (offset > 0x7fffffff) return Fail(E_SUCCESS);
    // The page's ids and their contacts as of one moment.
    bool none = false;
    std::vector<Contact> contacts;
    r = store->Reading([&] {
        std::vector<RecordId> ids;
        result read = store->ContactIds(id_, std::string(), {}, static_cast<int>(offset), countPerPage, ids);
        none = read == E_SUCCESS && ids.empty();
        return read != E_SUCCESS || none ? read : store->LoadContacts(id_, ids, withThumbnails, contacts);
    });
    if (r != E_SUCCESS) return Fail(r);
    if (none) return Fail(E_SUCCESS);
    return ListOf(contacts);
}

IList* Addressbook::GetContactsN(int pageNo, int countPerPage) const { return Page(pageNo, countPerPage, true); }

IList* Addressbook::GetContactsInBriefN(int pageNo, int countPerPage) const {
    return Page(pageNo, countPerPage, false);
}

IList* Addressbook::GetContactIdsN() const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    std::vector<RecordId> ids;
    r = store->ContactIds(id_, std::string(), {}, 0, 0, ids);
    if (r != E_SUCCESS) return Fail(r);
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (RecordId id : ids) list->Add(new Base::LongLong(id));
    SetLastResult(E_SUCCESS);
    return list;
}

IList* Addressbook::SearchContactsByPhoneNumberN(const Base::String& phoneNumber) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (phoneNumber.IsEmpty()) return Fail(E_INVALID_ARG);
    return Search(id_, "c.id IN (SELECT contact_id FROM phone_numbers WHERE instr(number, ?) > 0)",
                  {phoneNumber.ToUtf8()});
}

IList* Addressbook::SearchContactsByNameN(const Base::String& name) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (name.IsEmpty()) return Fail(E_INVALID_ARG);
    return Search(id_,
                  "instr(qel_fold(coalesce(c.first_name, '') || char(10) || coalesce(c.middle_name, '') || char(10) || "
                  "coalesce(c.last_name, '') || char(10) || coalesce(c.display_name, '') || char(10) || "
                  "coalesce(c.nickname, '')), ?) > 0",
                  {PimStore::Fold(name.ToUtf8())});
}

IList* Addressbook::SearchContactsByEmailN(const Base::String& email) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (email.IsEmpty()) return Fail(E_INVALID_ARG);
    return Search(id_, "c.id IN (SELECT contact_id FROM emails WHERE instr(qel_fold(email), ?) > 0)",
                  {PimStore::Fold(email.ToUtf8())});
}

IList* Addressbook::SearchContactsByLastRevisionN(const Base::DateTime& from, const Base::DateTime& to) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (to < from) return Fail(E_INVALID_ARG);
    return Search(id_, "c.revision >= ? AND c.revision <= ?",
                  {Io::Internal::DateTimeToSqlText(from), Io::Internal::DateTimeToSqlText(to)});
}

namespace {

result ClearLater(long bookId, RecordType type, const std::string& origin, IRecordClearResultListener* listener) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    bool posted = loop->Post([bookId, type, origin, listener] {
        std::shared_ptr<PimStore> store;
        int removed = 0;
        if (PimStore::Open(store) == E_SUCCESS) store->RemoveAllRecords(bookId, type, origin, removed);
        if (listener != nullptr) listener->OnAllRecordsCleared(type, static_cast<unsigned long>(removed));
    });
    return posted ? E_SUCCESS : E_INVALID_STATE;
}

}  // namespace

result Addressbook::RemoveAllContacts(IRecordClearResultListener* pListener) {
    if (watch_ == nullptr) return E_INVALID_STATE;
    if (pListener == nullptr) return E_INVALID_ARG;
    return ClearLater(id_, RECORD_TYPE_CONTACT, watch_->Origin(), pListener);
}

result Addressbook::AddCategory(Category& category) {
    BOOK_STORE(store);
    return store->AddCategory(id_, category, watch_->Origin());
}

result Addressbook::UpdateCategory(const Category& category) {
    BOOK_STORE(store);
    return store->UpdateCategory(id_, category, watch_->Origin());
}

result Addressbook::RemoveCategory(RecordId categoryId) {
    BOOK_STORE(store);
    return store->RemoveCategory(id_, categoryId, watch_->Origin());
}

Category* Addressbook::GetCategoryN(RecordId categoryId) const {
    if (watch_ == nullptr) return reinterpret_cast<Category*>(Fail(E_INVALID_STATE));
    result r;
    auto store = StoreOrFail(r);
    auto* category = new Category();
    if (store != nullptr) r = store->LoadCategory(id_, categoryId, *category);
    SetLastResult(r);
    if (r == E_SUCCESS) return category;
    delete category;
    return nullptr;
}

IList* Addressbook::GetAllCategoriesN() const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    std::vector<RecordId> ids;
    r = store->CategoryIds(id_, ids);
    if (r != E_SUCCESS) return Fail(r);
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (RecordId id : ids) {
        auto* category = new Category();
        if (store->LoadCategory(id_, id, *category) == E_SUCCESS) {
            list->Add(category);
        } else {
            delete category;
        }
    }
    SetLastResult(E_SUCCESS);
    return list;
}

int Addressbook::GetCategoryCount() const {
    result r = E_INVALID_STATE;
    int count = -1;
    if (watch_ != nullptr) {
        auto store = StoreOrFail(r);
        if (store != nullptr) r = store->CountRecords(id_, RECORD_TYPE_CATEGORY, count);
    }
    SetLastResult(r);
    return r == E_SUCCESS ? count : -1;
}

result Addressbook::RemoveAllCategories(IRecordClearResultListener* pListener) {
    if (watch_ == nullptr) return E_INVALID_STATE;
    return ClearLater(id_, RECORD_TYPE_CATEGORY, watch_->Origin(), pListener);
}

}}  // namespace Qel::Social
