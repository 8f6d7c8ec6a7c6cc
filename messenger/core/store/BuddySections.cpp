/*
 * Split files the rows of a query into the sections, and InitialIndex then walks the main section
 * to count its runs of initials. The sections hold pointers into the list, so the list must
 * outlive them.
 */
#include "BuddySections.h"

#include "BuddyListInfoBean.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;

namespace {
bool HasBuddy(const std::vector<BuddyListInfoBean*>& section, const String& buddyID) {
    for (const BuddyListInfoBean* row : section) {
        if (row->buddyID == buddyID) return true;
    }
    return false;
}

String InitialOf(const String& name) {
    if (name.IsEmpty()) return String("");
    String first;
    name.SubString(0, 1, first);
    return QMRSystemUtil::GetInitialConsonant(first);
}
}  // namespace

// Sections are added to, not emptied first, and a failure leaves the rows already sorted in place.
bool BuddySections::Split(Qel::Base::Collection::ArrayList& list, bool special) {
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* row = dynamic_cast<BuddyListInfoBean*>(list.GetAt(i));
        if (!row) {
            QMRSystemUtil::WriteLog("Fail to dynamic_cast<BuddyListInfoBean*>");
            return false;
        }
        if (special && row->isBirthday && !HasBuddy(birthday, row->buddyID)) birthday.push_back(row);
        if (special && row->favorite && !HasBuddy(favorites, row->buddyID)) favorites.push_back(row);
        // Birthday and favourite rows stay in the main section too, and repeats are not dropped
        // here.
        main.push_back(row);
    }
    return true;
}

std::vector<std::pair<String, int>> BuddySections::InitialIndex() const {
    std::vector<std::pair<String, int>> index;
    String current;
    int count = 0;
    for (const BuddyListInfoBean* row : main) {
        String initial = InitialOf(row->name);
        if (initial != current) {
            // An empty current means only nameless rows were counted so far, so the count runs on:
            // initials "", "A", "A", "B" give A 3 and B 1.
            if (!current.IsEmpty()) {
                index.emplace_back(current, count);
                count = 0;
            }
            current = initial;
        }
        ++count;
    }
    if (!current.IsEmpty()) index.emplace_back(current, count);
    return index;
}
