/*
 * Keeps contacts as rows of one SQL table and turns rows back into Contact objects. Writes go
 * through binders, small functions that fill a statement's parameters, and a batch of saves is one
 * transaction. Reads go through First for one record or List for many, and the sorted lists are
 * joined from one query per presence value. Records and lists returned are new and belong to the
 * caller. The column order in kCreate is shared by the binders and by CreateContactObject, so they
 * must change together.
 */
#include "store/ContactDatabase.h"

#include <memory>

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {

// userid has no unique constraint, so the table itself would accept a second row for the same
// contact; SaveAll looks for the row first to prevent that. An existing table is left as it is, so
// a column added here does not appear in a store made earlier.
const char kCreate[] =
    "CREATE TABLE IF NOT EXISTS ContactTable1(userid NTEXT,username NTEXT,displayname NTEXT,groupname NTEXT,"
    "isblocked INTEGER,presencetype INTEGER,isbusy INTEGER,custommessage NTEXT,isinvisible INTEGER,"
    "isonbuddylist INTEGER,isdeleted INTEGER,hasAvatar INTEGER,isMobile INTEGER)";
const char kInsert[] =
    "INSERT INTO ContactTable1(userid,username,displayname,groupname,isblocked,presencetype,isbusy,custommessage,"
    "isinvisible,isonbuddylist,isdeleted,hasAvatar,isMobile) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)";
// The id comes last, as parameter 12, so the other columns take parameters 0 to 11.
const char kUpdate[] =
    "UPDATE ContactTable1 SET username=?, displayname=?, groupname=?, isblocked=?, presencetype=?, isbusy=?, "
    "custommessage=?, isinvisible=?, isonbuddylist=?, isdeleted=?, hasAvatar=?, isMobile=? WHERE userid=?";
const char kById[] = "SELECT * FROM ContactTable1 WHERE userid=?";

// Falls back to the user name, so that sorting and searching by displayname work for contacts
// without a nickname. The fallback is what gets saved: user name bob with an empty nickname is
// read back with nickname bob. The reference points into the contact.
const IMString& DisplayName(Contact* contact)
{
    return contact->GetNickName().IsEmpty() ? contact->GetUserName() : contact->GetNickName();
}

bool Ok(result r) { return !IsFailed(r); }

// The twelve columns after the id, from parameter `first` on.
bool BindColumns(DbStatement& s, Contact* c, int first)
{
    // The insert passes first = 1 and fills parameters 1 to 12; the update passes 0 and fills 0 to
    // 11. The chain stops at the first bind that fails, and the whole bind then counts as failed.
    return Ok(s.BindString(first, c->GetUserName())) && Ok(s.BindString(first + 1, DisplayName(c))) &&
           Ok(s.BindString(first + 2, c->GetGroupName())) && Ok(s.BindInt(first + 3, c->GetIsBlocked() ? 1 : 0)) &&
           Ok(s.BindInt(first + 4, c->GetPresenceType())) && Ok(s.BindInt(first + 5, c->GetIsBusy() ? 1 : 0)) &&
           Ok(s.BindString(first + 6, c->GetCustomMessage())) && Ok(s.BindInt(first + 7, c->GetIsInvisible() ? 1 : 0)) &&
           Ok(s.BindInt(first + 8, c->GetOnBuddyList() ? 1 : 0)) && Ok(s.BindInt(first + 9, c->GetIsDeleted() ? 1 : 0)) &&
           Ok(s.BindInt(first + 10, c->IsHavingAvatar() ? 1 : 0)) &&
           Ok(s.BindInt(first + 11, c->GetDeviceType() != 0 ? 1 : 0));
}

StoreDatabase::Binder Text(const String& value)
{
    // Captures a copy of the text, because a binder can be kept after the caller's string is gone.
    return [value](DbStatement& s) { return Ok(s.BindString(0, value)); };
}

}  // namespace

ContactDatabase::ContactDatabase(const char* location) : StoreDatabase(location, kCreate)
{
    KeepRowsWhenRefused();   // the list the service gave is shown all the same
    Open();
}

bool ContactDatabase::BindValues(DbStatement& statement, Contact* contact)
{
    // The id takes parameter 0 and the rest follow from 1, in the column order of kInsert.
    return Ok(statement.BindString(0, contact->GetContactId())) && BindColumns(statement, contact, 1);
}

Contact* ContactDatabase::CreateContactObject(DbEnumerator& row)
{
    String userid, username, displayname, groupname, custommessage;
    // The results of the reads below are not checked, so these are the values a column has if its
    // read leaves the variable untouched: on the buddy list, with everything else zero or empty.
    int isblocked = 0, presencetype = 0, isbusy = 0, isinvisible = 0, isonbuddylist = 1, isdeleted = 0, hasAvatar = 0,
        isMobile = 0;
    // Columns are read by position, counted from 0 in the order of kCreate; this relies on the
    // queries using SELECT *.
    row.GetStringAt(0, userid);
    row.GetStringAt(1, username);
    row.GetStringAt(2, displayname);
    row.GetStringAt(3, groupname);
    row.GetIntAt(4, isblocked);
    row.GetIntAt(5, presencetype);
    row.GetIntAt(6, isbusy);
    row.GetStringAt(7, custommessage);
    row.GetIntAt(8, isinvisible);
    row.GetIntAt(9, isonbuddylist);
    row.GetIntAt(10, isdeleted);
    row.GetIntAt(11, hasAvatar);
    row.GetIntAt(12, isMobile);
    auto* contact = new ContactImpl();
    contact->SetContactId(IMString(userid));
    contact->SetUserName(IMString(username));
    contact->SetNickName(IMString(displayname));
    contact->SetGroupName(IMString(groupname));
    contact->SetIsBlocked(isblocked != 0);
    contact->SetPresenceType(presencetype);
    contact->SetIsBusy(isbusy != 0);
    contact->SetCustomMessage(IMString(custommessage));
    contact->SetIsInvisible(isinvisible != 0);
    contact->SetOnBuddyList(isonbuddylist != 0);
    contact->SetIsDeleted(isdeleted != 0);
    contact->SetIsHavingAvatar(hasAvatar != 0);
    contact->SetDeviceType(isMobile);
    return contact;
}

bool ContactDatabase::SaveOrUpdate(Contact* contact) { return SaveAll({contact}); }

// Saves all the contacts or none: a null entry or a failed statement rolls back those before it.
// An empty vector succeeds without starting a transaction. The contacts must stay alive until this
// returns, since the binders hold pointers to them.
bool ContactDatabase::SaveAll(const std::vector<Contact*>& contacts)
{
    if (!IsOpened()) return false;
    if (contacts.empty()) return true;
    if (!Begin()) return false;
    for (Contact* contact : contacts) {
        if (contact == nullptr) {
            Rollback();
            return false;
        }
        // A binder is kept for the transaction (replayed into memory when
        // the disk refuses it): it holds its contact, not the loop's variable.
        bool exists = HasRow(kById, Text(contact->GetContactId()));
        // The row is looked up for each contact inside the transaction, so an id that comes twice
        // in the vector is inserted once and then updated, and the later contact wins.
        bool ok = exists ? Run(kUpdate, [contact](DbStatement& s) {
            return BindColumns(s, contact, 0) && Ok(s.BindString(12, contact->GetContactId()));
        })
                         : Run(kInsert, [contact](DbStatement& s) { return BindValues(s, contact); });
        if (!ok) {
            Rollback();
            return false;
        }
    }
    return Commit();
}

// One statement is its own transaction; on a store not made yet it
// changes nothing (and makes no store).
bool ContactDatabase::DeleteContact(Contact* contact)
{
    return IsOpened() && contact != nullptr &&
           Run("DELETE FROM ContactTable1 WHERE userid=?", Text(contact->GetContactId()));
}

bool ContactDatabase::DeleteAll() { return IsOpened() && Run("DELETE FROM ContactTable1"); }

// Removes the rows whose isdeleted is 1. For example, after ReSetColumn(true, 1) and a save of
// contacts with the flag off, the rows not saved still hold 1 and go here.
bool ContactDatabase::DeleteContactsDeletedFromServer()
{
    return IsOpened() && Run("DELETE FROM ContactTable1 WHERE isdeleted=1");
}

// Writes the value to every row: true picks the isdeleted column, false isblocked.
bool ContactDatabase::ReSetColumn(bool deletedColumn, int value)
{
    if (!IsOpened()) return false;
    const char* sql = deletedColumn ? "UPDATE ContactTable1 SET isdeleted=?" : "UPDATE ContactTable1 SET isblocked=?";
    return Run(sql, [value](DbStatement& s) { return Ok(s.BindInt(0, value)); });
}

void ContactDatabase::ClearPresenceInfoForAllUsers()
{
    // Presence 0, 2 or 999 becomes -1 (offline), while -2 stays, so a contact never reported is
    // not shown as known to be offline. Custom messages are kept.
    if (IsOpened()) Run("UPDATE ContactTable1 SET presencetype = -1, isbusy = 0 WHERE presencetype != -2");
}

Contact* ContactDatabase::First(const char* sql, const IMString& key)
{
    if (!IsOpened()) return nullptr;
    Contact* found = nullptr;
    Query(sql, Text(key), [&](DbEnumerator& row) {
        // Only the first row becomes an object; making one for each further row would leak the
        // earlier ones.
        if (found == nullptr) found = CreateContactObject(row);
    });
    return found;
}

Contact* ContactDatabase::GetContactById(const IMString& id) { return First(kById, id); }

Contact* ContactDatabase::GetContactByUsername(const IMString& name)
{
    return First("SELECT * FROM ContactTable1 WHERE username=?", name);
}

// Null means the store is not open or the query failed; no matching rows gives an empty list. A
// null binder is for statements without parameters.
ArrayList* ContactDatabase::List(const char* sql, const Binder& bind)
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    if (!Query(sql, bind, [&](DbEnumerator& row) { list->Add(CreateContactObject(row)); })) {
        // Deletes the records read before the failure; the list itself goes with the unique_ptr.
        list->RemoveAll(true);
        return nullptr;
    }
    return list.release();
}

ArrayList* ContactDatabase::GetAllContacts() { return List("SELECT * FROM ContactTable1 WHERE isonbuddylist=1", nullptr); }

ArrayList* ContactDatabase::GetContactsByGroupName(const String& group)
{
    return List("SELECT * FROM ContactTable1 WHERE groupname=? AND isonbuddylist=1", Text(group));
}

ArrayList* ContactDatabase::GetAllBlockedContacts()
{
    // Does not ask for isonbuddylist, so blocked people who are not buddies are included.
    return List("SELECT * FROM ContactTable1 WHERE isblocked=1 ORDER BY displayname ASC", nullptr);
}

ArrayList* ContactDatabase::GetSortedContactsByPresenceInGroup(int presence, const String& group)
{
    // Both statements take the presence and then the group, so one binder serves either; the build
    // decides whether rows marked deleted are left out.
    const char* sql = ImBuild().groupListsHideDeleted
                          ? "SELECT * FROM ContactTable1 WHERE isonbuddylist=1 AND presencetype=? AND groupname=? AND "
                            "isdeleted=0 ORDER BY displayname ASC"
                          : "SELECT * FROM ContactTable1 WHERE isonbuddylist=1 AND presencetype=? AND groupname=? ORDER BY "
                            "displayname ASC";
    // Capturing by reference is enough here, because the query has finished when List returns.
    return List(sql, [&](DbStatement& s) { return Ok(s.BindInt(0, presence)) && Ok(s.BindString(1, group)); });
}

ArrayList* ContactDatabase::GetSearchedSortedContactsByPresence(int presence, const String& text)
{
    // The same pattern is bound twice, for user name and display name. The ESCAPE clause lets a
    // backslash in it make a following % or _ an ordinary character.
    String pattern = LikeContaining(text);
    ArrayList* list = List("SELECT * FROM ContactTable1 WHERE isonbuddylist=1 AND presencetype=? AND (username LIKE ? "
                           "ESCAPE '\\' OR displayname LIKE ? ESCAPE '\\') ORDER BY displayname ASC",
                           [&](DbStatement& s) {
                               return Ok(s.BindInt(0, presence)) && Ok(s.BindString(1, pattern)) &&
                                      Ok(s.BindString(2, pattern));
                           });
    // An empty result becomes null, which is how Concatenate can tell that no presence value had a
    // match.
    if (list != nullptr && list->GetCount() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

namespace {

// Appends the records of each per-presence list, in order, to one list.
template <class Fetch>
ArrayList* Concatenate(bool showOffline, bool nullWhenNone, Fetch fetch)
{
    // The order here is the order on screen: available, busy, away, offline, not known. Without
    // showOffline only the first three are fetched, so the last two must stay at the end. Names
    // are sorted within each presence, not across the whole list.
    const int online[] = {0, 2, ImBuild().listedAwayPresence, -1, -2};
    int count = showOffline ? 5 : 3;
    auto* all = new ArrayList();
    all->Construct(10);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ArrayList> part(fetch(online[i]));
        // A presence whose list is null is skipped, and the others are still returned.
        if (!part) continue;
        any = true;
        for (int k = 0; k < part->GetCount(); ++k) all->Add(part->GetAt(k));
        // Empties the part without deleting the records, which now belong to the joined list.
        part->RemoveAll(false);
    }
    // For a search, null means nothing was found; a group without contacts gives an empty list
    // instead.
    if (nullWhenNone && !any) {
        delete all;
        return nullptr;
    }
    return all;
}

}  // namespace

ArrayList* ContactDatabase::GetAllSortedContactsInGroup(const String& group, bool showOffline)
{
    // Without this test a store that is not open would give an empty list, which looks like an
    // empty group.
    if (!IsOpened()) return nullptr;
    return Concatenate(showOffline, false, [&](int presence) { return GetSortedContactsByPresenceInGroup(presence, group); });
}

ArrayList* ContactDatabase::GetAllContactsStartingWith(const String& text, bool showOffline)
{
    if (!IsOpened()) return nullptr;
    return Concatenate(showOffline, true, [&](int presence) { return GetSearchedSortedContactsByPresence(presence, text); });
}

// Uses the same condition as GetAllContacts, so the count matches that list.
int ContactDatabase::GetNumContacts() { return Count("SELECT COUNT(*) FROM ContactTable1 WHERE isonbuddylist=1"); }

int ContactDatabase::GetNumBlockedContacts() { return Count("SELECT COUNT(*) FROM ContactTable1 WHERE isblocked=1"); }

int ContactDatabase::GetNumOfContactsInGroup(const String& group)
{
    return Count("SELECT COUNT(*) FROM ContactTable1 WHERE groupname=? AND isonbuddylist=1", Text(group));
}

int ContactDatabase::GetNumOfOnlineContactsInGroup(const String& group)
{
    // Away is counted as both 9 and 999 when the build lists it as 9; otherwise only 999 counts.
    // Offline (-1) and not known (-2) are left out in both cases.
    const char* sql = ImBuild().listedAwayPresence == 9
                          ? "SELECT COUNT(*) FROM ContactTable1 WHERE groupname=? AND isonbuddylist=1 AND (presencetype=0 "
                            "OR presencetype=2 OR presencetype=9 OR presencetype=999)"
                          : "SELECT COUNT(*) FROM ContactTable1 WHERE groupname=? AND isonbuddylist=1 AND (presencetype=0 "
                            "OR presencetype=2 OR presencetype=999)";
    return Count(sql, Text(group));
}
