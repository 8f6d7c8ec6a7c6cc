#pragma once
// The base of what an address book or calendar book stores: contacts,
// categories and events. A record that was never stored has the id
// INVALID_RECORD_ID; adding it to a book gives it its id.

#include "Qel/Base/Object.h"
#include "Qel/Social/PimTypes.h"

namespace Qel { namespace Social {

class Record : public Base::Object {
public:
    ~Record() override = default;
    RecordId GetRecordId() const { return recordId_; }
    RecordType GetRecordType() const { return recordType_; }

protected:
    explicit Record(RecordType type) : recordType_(type) {}
    Record(const Record& other) = default;
    Record& operator=(const Record& other) = default;

private:
    friend class PimRecordAccess;
    RecordId recordId_ = INVALID_RECORD_ID;
    RecordType recordType_;
};

}}  // namespace Qel::Social
