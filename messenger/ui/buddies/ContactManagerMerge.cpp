// The buddy-list reply's records into BUDDY, their pictures, and the
// marking of the phone's contacts that use the messenger.
#include <memory>

#include "ArrayListBean.h"
#include "BuddyServerInfoBean.h"
#include "ContactBeans.h"
#include "ContactManager.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "MissedPictures.h"
#include "MypageDataManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/IMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Io/File.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace Qel::Social;

namespace {

// The texts of one buddy record that the merge and the marking read.
enum { KEY_BUDDY, KEY_NAME, KEY_STATUS, KEY_BIRTHDAY, KEY_EMAIL, KEY_ORGNUM, KEY_ORGNAME, KEY_DELETED, KEY_BLOCKED,
       // KEY_COUNT must stay last: it sizes the flag array and the two tables below, which are
       // indexed by these values.
       KEY_SHOWPHONE, KEY_IMGSTATUS, KEY_COUNT };

// The flags tell a key that came with an empty text from one that did not come: an empty status is
// still passed to the bean, a missing one leaves its setter uncalled.
struct BuddyRecord {
    String buddy, name, status, birthday, email, orgnum, orgname, deleted, blocked, showphone, imgstatus;
    bool has[KEY_COUNT] = {};   // the record holds the key
};

// The record keys the merge reads, made once (a list has thousands of records).
const String* Keys() {
    // The order must follow the enum, since ReadRecord uses one slot number for the key, the
    // target text and the flag. Two entries swapped here would put names into status texts.
    static const String keys[KEY_COUNT] = {
        String("buddy"),   String("name"),    String("status"),  String("birthday"),        String("email"),
        String("orgnum"),  String("orgname"), String("deleted"), String("blocked"), String("showphonenumber"),
        String("imgstatus")};
    return keys;
}

// Reads the record; false when a key or a value is not a text.
bool ReadRecord(const IMap& map, BuddyRecord& out) {
    // These point into the caller's record, so the fields read before a bad pair stay filled when
    // false is returned.
    String* fields[KEY_COUNT] = {&out.buddy,   &out.name,    &out.status,  &out.birthday,  &out.email,   &out.orgnum,
                                 &out.orgname, &out.deleted, &out.blocked, &out.showphone, &out.imgstatus};
    const String* keys = Keys();
    std::unique_ptr<IMapEnumerator> walk(map.GetMapEnumeratorN());
    while (walk && walk->MoveNext() == E_SUCCESS) {
        auto* key = dynamic_cast<String*>(walk->GetKey());
        auto* value = dynamic_cast<String*>(walk->GetValue());
        if (key == nullptr || value == nullptr) return false;
        // A map holds each key once, and the keys read differ from one another.
        for (int slot = 0; slot < KEY_COUNT; ++slot) {
            // A key that matches no slot is passed over, yet its value must still be a text,
            // because the test above comes first.
            if (*key != keys[slot]) continue;
            *fields[slot] = *value;
            out.has[slot] = true;
            break;
        }
    }
    // A map without entries, or one that gives no enumerator, also ends here, with an empty record
    // and no flag set.
    return true;
}

// The list is borrowed from the reply and not deleted by the callers. A null reply or one of
// another kind gives null, which they take as no records.
ArrayList* RecordsOf(ResultBean* reply) {
    auto* all = dynamic_cast<GetAllBuddyBean*>(reply);
    return all ? all->GetList() : nullptr;
}

DbManager* Store() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}

// First and middle name of the first contact of the default book with the
// number; false when none matches or the search fails.
bool PhoneBookName(Addressbook* book, const String& number, String& name) {
    if (book == nullptr) return false;
    std::unique_ptr<IList> found(book->SearchContactsByPhoneNumberN(number));
    if (!found || found->GetCount() == 0) return false;
    // Only the first match is read. An element that is no Contact gives an empty name but still
    // true, and the merge then shows the number.
    auto* contact = dynamic_cast<Contact*>(found->GetAt(0));
    name = contact ? ContactManager::FullName(*contact) : String();
    // This deletes the contacts found, so the name has to be copied out before.
    found->RemoveAll(true);
    return true;
}

// The match is exact: a missing, empty or "True" text counts as false.
bool IsTrue(const String& text) { return text == String("true"); }

}  // namespace

// Builds one bean per record and hands them to the store in a single PutBuddies at the end, so
// leaving the loop early writes nothing. Beans already waiting in __pServerBeans go along in the
// same list.
result ContactManager::InsertDBBuddyAllList(ResultBean* reply) {
    ArrayList* records = RecordsOf(reply);
    // The waiting list is taken over before the first return: every path frees it once, and the
    // member never points to a freed list.
    std::unique_ptr<ArrayListBean> pending(__pServerBeans);
    __pServerBeans = nullptr;
    if (records == nullptr) return E_SUCCESS;
    if (!pending) {
        pending = std::make_unique<ArrayListBean>();
        pending->arrayType = LIST_KIND_BUDDY_SERVER_INFO;
    }
    Addressbook phoneBook;
    // A phone book that cannot be opened does not stop the merge; only the names from it are left
    // out.
    bool bookOpen = phoneBook.Construct() == E_SUCCESS;
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* map = dynamic_cast<IMap*>(records->GetAt(i));
        BuddyRecord r;
        // A record that is not all texts stops the merge: nothing is written.
        if (map == nullptr || !ReadRecord(*map, r)) return E_SUCCESS;
        auto* bean = new BuddyServerInfoBean();
        pending->Add(bean);
        if (r.has[KEY_BUDDY]) bean->SetBuddyID(r.buddy);
        if (r.has[KEY_NAME]) bean->SetName(r.name);
        if (r.has[KEY_STATUS]) bean->SetStatusMessage(r.status);
        if (r.has[KEY_BIRTHDAY]) bean->SetBirthday(r.birthday);
        if (r.has[KEY_EMAIL]) bean->SetEmail(r.email);
        if (r.has[KEY_ORGNUM]) bean->SetPhoneNumber(r.orgnum);
        // The text "false" gives showPhoneNumber false with the sent flag true; without the key
        // neither is touched here.
        if (r.has[KEY_SHOWPHONE]) {
            bean->showPhoneNumber = IsTrue(r.showphone);
            bean->sentShowPhoneNumber = true;
        }
        // Every record says what the buddy is: deleted and blocked at once is
        // a block, deleted alone a removal, anything else a friend.
        bean->sentBlocked = true;
        // For example, deleted and blocked both "true" set blocked only, while blocked "true"
        // without deleted enters neither branch.
        if (IsTrue(r.deleted)) {
            if (IsTrue(r.blocked)) bean->blocked = true;
            else bean->deleted = bean->sentDeleted = true;
        }
        // This may replace the name set above. The orgname wins, then the phone book's name for
        // orgnum, then the record's own name. With no orgname, orgnum "+491234" and a phone book
        // name "A" (shorter than 2), the buddy is called "+491234"; when the book has no match,
        // the record's name stays.
        String phoneName;
        if (!r.orgname.IsEmpty()) {
            bean->SetName(r.orgname);
        } else if (!r.orgnum.IsEmpty()) {
            if (bookOpen && PhoneBookName(&phoneBook, r.orgnum, phoneName))
                bean->SetName(phoneName.GetLength() < 2 ? r.orgnum : phoneName);
        } else if (r.name.IsEmpty()) {
            bean->SetName(String("No Name"));
        }
    }
    DbManager* db = __pDbManager ? __pDbManager : Store();
    return db ? db->PutBuddies(pending.get()) : E_SUCCESS;
}

// Fills two parallel lists, code and buddy id at the same index, for SetValueGetBuddyProfileImage
// to work off. False means a record was no map; the entries collected before it stay in the lists.
bool ContactManager::CollectImageWork(ResultBean* reply, int& newImages) {
    __imageCodes.clear();
    __imageBuddyIds.clear();
    newImages = 0;
    ArrayList* records = RecordsOf(reply);
    for (int i = 0; records && i < records->GetCount(); ++i) {
        auto* map = dynamic_cast<IMap*>(records->GetAt(i));
        if (map == nullptr) return false;
        BuddyRecord r;
        ReadRecord(*map, r);
        if (r.imgstatus.IsEmpty()) continue;
        // Any other text becomes "4", for which no picture is asked and no reference changed: "7"
        // is kept as "4". Only "1" counts as a new image.
        String code = r.imgstatus == String("1") || r.imgstatus == String("2") || r.imgstatus == String("3")
                          ? r.imgstatus
                          : String("4");
        if (code == String("1")) ++newImages;
        __imageCodes.push_back(code);
        __imageBuddyIds.push_back(r.buddy);
    }
    return true;
}

// Works off the lists of CollectImageWork: "1" asks for the picture, "2" and "3" empty the stored
// reference.
void ContactManager::SetValueGetBuddyProfileImage() {
    DbManager* db = __pDbManager ? __pDbManager : Store();
    const size_t count = __imageCodes.size();
    for (size_t i = 0; i < count; ++i) {
        const String& code = __imageCodes[i];
        const String& id = __imageBuddyIds[i];
        if (code == String("1")) {
            String path;
            // The id comes from the server and becomes a file name, so one that gives no path is
            // skipped before anything is stored or asked.
            if (!MypageDataManager::ProfileImagePath(id, path)) {
                QMRSystemUtil::WriteLog("[WARN] Picture of %ls not stored: its id names no file", id.GetPointer());
                continue;
            }
            UpdateDBBuddyProfileImage(id);
            // The LAST event belongs to the final index of the list: with the codes 1, 2, 1 the
            // request of index 2 carries it and that of index 0 does not.
            long request = i + 1 == count ? EVENT_ON_GET_BUDDY_PROFILE_IMAGE_LAST : EVENT_ON_GET_BUDDY_PROFILE_IMAGE;
            // Only a request that started is counted, because OnImageReply takes one off for each
            // reply.
            if (SMSNetwork::GetBuddyProfileImage(this, new GetHttpContent(id), request, id, String("160"),
                                                 SMSNetwork::Lane::BACKGROUND) == E_SUCCESS)
                ++__nImagesPending;
        } else if ((code == String("2") || code == String("3")) && db) {
            db->SetBuddyProfilePath(id, String());
        }
    }
    // Emptied so that a second call does not ask for the same pictures again.
    __imageCodes.clear();
    __imageBuddyIds.clear();
}

// The stored reference is the buddy id itself, not a file path; an empty one means no picture.
void ContactManager::UpdateDBBuddyProfileImage(const String& buddyId) {
    // Only the reference changes: a blocked buddy stays blocked.
    if (DbManager* db = __pDbManager ? __pDbManager : Store()) db->SetBuddyProfilePath(buddyId, buddyId);
}

void ContactManager::OnImageReply(ResultBean* bean) {
    // The test keeps the count from going below zero on a reply that was not counted.
    if (__nImagesPending > 0) --__nImagesPending;
    // A picture that did not come is asked again later; the buddy shows the
    // default one meanwhile.
    const bool stored = MissedPictures::Take(bean);
    MissedPictures::Settle();
    // The form is redrawn for each stored picture, and once the count is at zero even if that last
    // picture failed.
    if (stored || __nImagesPending == 0) RefreshVisibleForm();
}

bool ContactManager::CheckUseCustomField() {
    bool exists = Qel::Io::File::IsFileExist(String(NO_CONTACT_ICON_FILE));
    // GetLastResult tells of the latest call, so nothing may come between the file check and this
    // line.
    return exists && GetLastResult() == E_SUCCESS;
}

// Opens the messenger's own address book, making it when needed, and then marks the reply's
// buddies one by one. MarkRecord uses __pOwnBook and __pCustomField unchecked, so both must be set
// before the loop.
void ContactManager::SetCustomField(ResultBean* reply) {
    AddressbookId ownId = -1;
    {
        // The manager lives in this block only and is gone before the address books are opened.
        AddressbookManager books;
        if (books.Construct() != E_SUCCESS) return;
        ownId = books.GetAddressbookId(String(OWN_BOOK_NAME), String(OWN_BOOK_OWNER));
        // An id below 1 means the book was not found. A failed creation leaves it below 1 too,
        // which the test before Construct catches.
        if (ownId < 1) ownId = books.CreateAddressbook(String(OWN_BOOK_NAME), String(OWN_BOOK_OWNER));
    }
    Addressbook phoneBook;
    if (phoneBook.Construct() != E_SUCCESS) return;
    delete __pOwnBook;
    __pOwnBook = new Addressbook();
    // On failure the member goes back to null, so it holds either an opened book or nothing.
    if (ownId < 1 || __pOwnBook->Construct(ownId, nullptr) != E_SUCCESS) {
        delete __pOwnBook;
        __pOwnBook = nullptr;
        return;
    }
    ArrayList* records = RecordsOf(reply);
    if (records == nullptr) return;
    delete __pCustomField;
    __pCustomField = new CustomField();
    __pCustomField->SetTitle(String(OWN_BOOK_NAME));
    __pCustomField->SetDescription(String("Move to Parlo"));
    DbManager* db = __pDbManager ? __pDbManager : Store();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* map = dynamic_cast<IMap*>(records->GetAt(i));
        BuddyRecord r;
        // Unlike in the merge, a record that is not all texts is skipped alone and the loop goes
        // on.
        if (map == nullptr || !ReadRecord(*map, r)) continue;
        MarkRecord(r.buddy, r.name, r.orgnum, r.has[KEY_DELETED], phoneBook, db);
    }
}

void ContactManager::MarkRecord(const String& buddyId, const String& name, const String& number, bool deleted,
                                Addressbook& phoneBook, DbManager* db) {
    // A failed search skips this record only; the next ones are still marked.
    if (deleted) {
        std::unique_ptr<IList> own(__pOwnBook->SearchContactsByPhoneNumberN(number));
        if (!own) return;
        // The own book alone is changed here, never the user's default one. The record id must be
        // read before RemoveAll deletes the contact.
        if (auto* contact = own->GetCount() > 0 ? dynamic_cast<Contact*>(own->GetAt(0)) : nullptr)
            __pOwnBook->RemoveContact(contact->GetRecordId());
        own->RemoveAll(true);
        return;
    }
    std::unique_ptr<IList> found(phoneBook.SearchContactsByPhoneNumberN(number));
    // A buddy whose number is not in the default phone book gets no mark.
    if (!found || found->GetCount() == 0) {
        if (found) found->RemoveAll(true);
        return;
    }
    // Mobile stands unless the first match yields a phone number to take the type from.
    PhoneNumberType type = PHONENUMBER_TYPE_MOBILE;
    if (auto* first = dynamic_cast<Contact*>(found->GetAt(0))) {
        std::unique_ptr<IList> numbers(first->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
        if (numbers && numbers->GetCount() > 0)
            if (auto* last = dynamic_cast<PhoneNumber*>(numbers->GetAt(numbers->GetCount() - 1))) type = last->GetType();
        if (numbers) numbers->RemoveAll(true);
    }
    found->RemoveAll(true);
    std::unique_ptr<IList> own(__pOwnBook->SearchContactsByPhoneNumberN(number));
    if (!own) return;
    // The count is read first, since RemoveAll empties the list.
    bool present = own->GetCount() > 0;
    own->RemoveAll(true);
    if (present) return;   // marked before: left as it is
    String shown = name;
    // A record without a name takes the one in the store; when that fails too, the contact is
    // added with an empty first name.
    if (shown.IsEmpty() && db) {
        BuddyInfoBean stored;
        int buddyNo = db->GetBuddyNO(buddyId);
        if (buddyNo > 0 && db->GetBuddyInfo(buddyNo, &stored) == E_SUCCESS) shown = stored.name;
    }
    auto* contact = new Contact();
    contact->SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, shown);
    if (!number.IsEmpty()) contact->AddPhoneNumber(PhoneNumber(type, number));
    // One field object serves all records, so its link is rewritten for each buddy before the
    // contact gets it.
    __pCustomField->SetAppControlInfo(String(LINK_PREFIX) + buddyId);
    contact->AddCustomField(*__pCustomField);
    if (__pOwnBook->AddContact(*contact) != E_SUCCESS)
        QMRSystemUtil::WriteLog("[WARN] Buddy %ls not marked in the phone book", buddyId.GetPointer());
    // The contact stays alive after the add, also a failed one, until the next marked buddy
    // replaces it.
    delete __pLastContact;
    __pLastContact = contact;
}
