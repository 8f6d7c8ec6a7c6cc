#pragma once
// Told about changes of a book's records made elsewhere: through another
// book object, by another process, by the host's test API or the control
// channel. Calls arrive on the loop of the thread that opened the book, in
// the order the changes were made. The two lists belong to the callee (they
// may be empty; they are never null). OnVolumeChanged stands for a bulk
// change (an import, a removal of all records) whose records are not listed.

#include "Qel/Social/PimTypes.h"
#include "Qel/Social/Record.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Social {

class IRecordEventListener {
public:
    virtual ~IRecordEventListener() = default;
    virtual void OnRecordChangedN(RecordEventType eventType, RecordType recordType, Record& record,
                                  Base::Collection::IList* pList1, Base::Collection::IList* pList2) = 0;
    virtual void OnVolumeChanged() const {}
};

// One answer to RemoveAllContacts / RemoveAllCategories / RemoveAllEvents.
// The call does not take the listener: a listener made for one request
// usually deletes itself in its callback.
class IRecordClearResultListener {
public:
    virtual ~IRecordClearResultListener() = default;
    virtual void OnAllRecordsCleared(RecordType recordType, unsigned long count) = 0;
};

}}  // namespace Qel::Social
