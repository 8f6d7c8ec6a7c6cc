/*
 * Copies or keeps the parsed entries of contact replies. ResultBean::SetDataList offers each entry
 * to InsertHashMapData, whose answer settles ownership: true means the bean now holds the pointer
 * and frees it later, false leaves the value with the map. Texts are therefore copied and answered
 * with false, while kept records and lists are deleted with their bean. IsWhole is for afterwards,
 * when the entries are in.
 */
#include "ContactBeans.h"

#include "BeanValues.h"
#include "Qel/Base/LongLong.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace BeanValues;

bool RecordFieldsBean::InsertHashMapData(String&, Object& value) {
    HashMap* record = AsRecord(value);
    if (record == nullptr) return false;
    // A field the record lacks keeps its earlier value, so two records can fill one bean between
    // them.
    for (const auto& [name, field] : GetFields()) {
        if (const String* text = RecordText(*record, name)) *field = *text;
    }
    // The texts were copied, so the record stays with the map even when fields were set.
    return false;
}

RecordFieldsBean::Fields AddBuddyBean::GetFields() {
    return {{"buddy", &buddy},       {"name", &name},       {"group", &group},
            {"status", &status},     {"birthday", &birthday}, {"email", &email},
            {"norwendemail", &norwendemail}, {"imgstatus", &imgstatus}, {"orgnum", &orgnum},
            {"orgname", &orgname},   {"showphonenumber", &showphonenumber}};
}

bool AddBuddyBean::IsWhole() const { return ResultBean::IsWhole() && IsIdText(buddy); }

RecordFieldsBean::Fields GetUnReadMessageBean::GetFields() {
    return {{"msg", &msg},       {"tid", &tid},       {"type", &type},           {"chattype", &chattype}, {"id", &id},
            {"sender", &sender}, {"receiver", &receiver}, {"sessionid", &sessionid}, {"time", &time}};
}

bool BlockBuddyBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("buddyuid")) TakeText(value, buddyuid);
    return false;
}

RecordListBean::RecordListBean() : list_(new ArrayList()) { list_->Construct(10); }

RecordListBean::~RecordListBean() { DeleteList(list_); }

// When Add fails the answer is false, so the map still owns the value.
bool RecordListBean::Append(Object& value) { return list_->Add(&value) == E_SUCCESS; }

bool IndexedRecordsBean::InsertHashMapData(String& key, Object& value) { return IsIndexKey(key) && Append(value); }

bool GetBuddyProfileBean::IsWhole() const {
    return ResultBean::IsWhole() && AllRecordsHaveId(*GetList(), "buddy", 1);
}

bool GetAllBuddyBean::InsertHashMapData(String& key, Object& value) {
    static const String kTimestamp("timestamp");   // asked of each of thousands of records
    if (key == kTimestamp) {
        const String* text = AsString(value);
        // The flag tells a stamp of 0 that was sent from none at all; text that does not parse
        // sets the number back to 0.
        hasTimestamp = text != nullptr && Qel::Base::LongLong::Parse(*text, timestamp) == E_SUCCESS;
        if (!hasTimestamp) timestamp = 0;
        return false;
    }
    return Append(value);
}

bool GetAllBuddyBean::IsWhole() const {
    // No minimum is given: an empty buddy list with its stamp is whole.
    return ResultBean::IsWhole() && hasTimestamp && AllRecordsHaveId(*GetList(), "buddy");
}

GetInteractionHideListBean::~GetInteractionHideListBean() { DeleteList(buddyid); }

bool GetInteractionHideListBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("totalcount")) {
        totalcount = ToInt(value);
    } else if (key == String("buddyid")) {
        // The first list stays; a second would overwrite the only pointer to it.
        if (buddyid != nullptr) return false;
        if (ArrayList* list = AsList(value)) {
            buddyid = list;
            return true;
        }
        // A single element arrives as a text: it is a list of one.
        if (const String* text = AsString(value)) {
            buddyid = new ArrayList();
            buddyid->Add(new String(*text));
        }
    }
    return false;
}
