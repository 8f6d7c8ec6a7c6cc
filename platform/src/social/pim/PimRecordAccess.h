#pragma once
// Internal: what the store may set on records that callers cannot (record
// ids, revision, instance state, raw thumbnail bytes).

#include <string>

#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Category.h"
#include "Qel/Social/Contact.h"

namespace Qel { namespace Social {

class PimRecordAccess {
public:
    static void SetRecordId(Record& record, RecordId id) { record.recordId_ = id; }
    static void SetRevision(Contact& contact, const Base::DateTime& revision) { contact.revision_ = revision; }
    static const std::string& Thumbnail(const Contact& contact) { return contact.thumbnail_; }
    static void SetThumbnail(Contact& contact, std::string bytes) { contact.thumbnail_ = std::move(bytes); }
    static std::vector<RecordId>& Members(Category& category) { return category.members_; }
    static void SetInstance(CalEvent& event, const Base::DateTime& recurrenceId) {
        event.isInstance_ = true;
        event.recurrenceId_ = recurrenceId;
    }
    static void ClearSeries(CalEvent& event) {
        event.recurrence_.reset();
        event.removedDates_.clear();
        event.changed_.clear();
    }
    static std::vector<Base::DateTime>& RemovedDates(CalEvent& event) { return event.removedDates_; }
    static std::vector<CalEvent>& ChangedInstances(CalEvent& event) { return event.changed_; }
    static const std::string& Uid(const CalEvent& event) { return event.uid_; }
    static void SetUid(CalEvent& event, std::string uid) { event.uid_ = std::move(uid); }
};

// True when text is at most max characters long.
inline bool FitsLength(const Base::String& text, int max) { return text.GetLength() <= max; }

}}  // namespace Qel::Social
