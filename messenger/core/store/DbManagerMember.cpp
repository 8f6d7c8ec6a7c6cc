// Room members of the façade: participant lists, member id lists, titles.
#include <memory>
#include <vector>

#include "BuddyNOList.h"
#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {
// Pieces of a member text split at ',' and ';' (empty pieces skipped).
std::vector<String> Pieces(const String& text) {
    std::vector<String> pieces;
    std::u16string piece;
    // The comma added to the text closes the last piece, so nothing is left over after the loop:
    // "12;15,,18" gives 12, 15 and 18, and an empty text gives no pieces.
    for (char16_t c : text.ToStdString() + u",") {
        if (c == u',' || c == u';') {
            if (!piece.empty()) pieces.push_back(String(piece.c_str()));
            piece.clear();
        } else {
            piece += c;
        }
    }
    return pieces;
}

// Puts the separator between pieces only, so an empty vector gives an empty text.
// RemoveParticipant uses it to write back what Pieces split, which also turns a ';' in the stored
// list into ','.
String Join(const std::vector<String>& pieces, const char* separator) {
    String text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text.Append(separator);
        text.Append(pieces[i]);
    }
    return text;
}
}  // namespace

// Takes the lock and drops the chat type. The mutex is recursive, so methods that already hold it,
// such as AddParticipant, can call this one.
String DbManager::GetParticipantsNO(int chatNO) {
    Guard guard(__lock);
    int chatType = -1;
    return ParticipantsOf(chatNO, chatType);
}

// Takes no lock itself; both callers here hold it. chatTypeOut is written only after all three
// columns were read, so callers preset it to -1. A failure gives an empty text, as a room with an
// empty list does, which is why callers look at the last result as well.
String DbManager::ParticipantsOf(int chatNO, int& chatTypeOut) {
    // Every text sent asks for its room's members: one fixed statement,
    // prepared once.
    static const String sql("SELECT buddyNO, participants, chatType FROM CHAT_SESSION WHERE chatNO = ? ");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    s.Bind(chatNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows || rows->MoveNext() != E_SUCCESS) return String();
    int buddyNO = 0;
    String participants;
    char chatType = 0;
    if (rows->GetIntAt(0, buddyNO) != E_SUCCESS || rows->GetStringAt(1, participants) != E_SUCCESS ||
        DbAdapter::GetCharAt(rows.get(), 2, chatType) != E_SUCCESS || chatType == 0)
        return String();
    // Clears an error left by an earlier call, since callers judge this read by the last result.
    SetLastResult(E_SUCCESS);
    chatTypeOut = DBMgrDefine::ToInt(chatType, DBMgrDefine::CHAT_TYPE);
    // A room of type '0' is answered from the buddyNO column instead of participants: buddyNO 42
    // gives "42", so callers can treat it as a list of one.
    if (chatType == '0') {
        String number;
        number.Append(buddyNO);
        return number;
    }
    return participants;
}

int DbManager::GetParticipantCount(int chatNO) {
    int chatType = -1;
    return GetParticipantCount(chatNO, chatType);
}

// Inside a transaction the count and type of one room are kept in __roomMembers, so several
// messages saved to the same room read CHAT_SESSION once. Outside a transaction the table is read
// on each call. A failed read gives -1, which is distinct from 0 for an empty list.
int DbManager::GetParticipantCount(int chatNO, int& chatType) {
    Guard guard(__lock);
    // The chatNO > 0 test keeps a zero or negative room number from being answered out of the
    // cache.
    if (__transactionOwner != 0 && __roomMembers.chatNO == chatNO && chatNO > 0) {
        chatType = __roomMembers.chatType;
        SetLastResult(E_SUCCESS);
        return __roomMembers.count;
    }
    chatType = -1;
    String numbers = ParticipantsOf(chatNO, chatType);
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to get participant id: chatNo.(%d)", chatNO);
        return -1;
    }
    // Counts pieces, not characters or commas: "12,15,18" gives 3, and a room of type '0' gives 1.
    const int count = static_cast<int>(Pieces(numbers).size());
    if (__transactionOwner != 0) __roomMembers = {chatNO, count, chatType};
    return count;
}

// Counts the members whose friendStatus is 'F' or 'N'. One member whose status can't be read turns
// the whole answer into -1 rather than a count that is too low.
int DbManager::GetUnblockParticipantCount(int chatNO) {
    Guard guard(__lock);
    std::vector<int> numbers;
    String text = GetParticipantsNO(chatNO);
    if (!BuddyNOList::Parse(text, numbers)) {
        QMRSystemUtil::WriteLog("Fail to tokenize buddyNOList(%ls): msg=%s", text.GetPointer(),
                                GetErrorMessage(DB_GENERIC_FAILURE));
        return -1;
    }
    int count = 0;
    for (int buddyNO : numbers) {
        String status;
        char friendStatus = 0;
        if (!GetBuddyStatus(buddyNO, status, friendStatus)) return -1;
        if (friendStatus == 'F' || friendStatus == 'N') ++count;
    }
    return count;
}

int DbManager::GetInvitableCount(int chatNO) {
    Guard guard(__lock);
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(GetParticipantsNO(chatNO), numbers)) return -1;
    String condition("friendStatus = 'F' ");
    // Leaves out those already in the room. With no members the clause is dropped and each buddy
    // with status 'F' counts.
    if (!numbers.empty()) condition += String("AND buddyNO not in (") + BuddyNOList::Join(numbers) + String(") ");
    return DbTableBuddy().Count(condition);
}

// The cached member count is dropped before the update, so that a later GetParticipantCount in the
// same transaction counts the new list and not the old one. The lock is left to the callers.
bool DbManager::StoreParticipants(int chatNO, const String& participants) {
    ForgetRoomMembers();
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE CHAT_SESSION SET participants = ? WHERE chatNO = ? "));
    s.Bind(participants);
    s.Bind(chatNO);
    return s.ExecuteSqlNoReturn();
}

result DbManager::AddParticipants(int chatNO, const String& more) {
    Guard guard(__lock);
    // Reset first, so that an old error is not taken for a failure of the read below.
    SetLastResult(E_SUCCESS);
    String old = GetParticipantsNO(chatNO);
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to get participants id: chatNo.(%d)", chatNO);
        return GetLastResult();
    }
    // The separator is added only after an existing list: "3,5" and "7" give "3,5,7", while an
    // empty list gives "7". The new text is appended as it stands, without a search for numbers
    // already present.
    String text = old.IsEmpty() ? more : old + String(",") + more;
    return StoreParticipants(chatNO, text) ? E_SUCCESS : GetLastResult();
}

// Turns a session ID into a room number above zero, or -1. Callers therefore need only one test
// for both a failed lookup and a room that does not exist.
int DbManager::RoomOfSession(const String& sessionID) {
    SetLastResult(E_SUCCESS);
    int chatNO = GetChatNoFromSession(sessionID);
    if (chatNO < 0 || GetLastResult() != E_SUCCESS) {
        result r = GetLastResult();
        QMRSystemUtil::WriteLog("Fail to get chatNo from session ID(%ls)", sessionID.GetPointer());
        // A negative number without an error code becomes a generic failure, so the caller doesn't
        // see -1 next to a success result.
        SetLastResult(r == E_SUCCESS ? DB_GENERIC_FAILURE : r);
        return -1;
    }
    // Zero means that the lookup worked but found no room; no error code is set for it here.
    if (chatNO == 0) {
        QMRSystemUtil::WriteLog("FAIL: Not found proper chat room with sessionID(%ls)", sessionID.GetPointer());
        return -1;
    }
    return chatNO;
}

// Returns the room number when the list was stored, 0 when the buddy is already a member and -1 on
// failure, so a caller must not read 0 as an error.
int DbManager::AddParticipant(const String& sessionID, const String& buddyID, const String& name) {
    Guard guard(__lock);
    int chatNO = RoomOfSession(sessionID);
    if (chatNO < 0) return -1;
    // Read before the buddy is looked up, so a failed read ends the call before a new BUDDY row is
    // inserted.
    String old = GetParticipantsNO(chatNO);
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to get participants id: chatNo.(%d)", chatNO);
        return -1;
    }
    int buddyNO = GetBuddyNO(buddyID);
    if (buddyNO < 0) {
        QMRSystemUtil::WriteLog("Fail to get buddy NO: buddy ID (%ls), msg=%s", buddyID.GetPointer(),
                                GetErrorMessage(GetLastResult()));
        return -1;
    }
    // Zero stands for a buddy without a row; one is inserted, because the list holds buddy numbers
    // and not IDs.
    if (buddyNO == 0) buddyNO = InsertBuddyInfoForNonBuddy(buddyID, name);
    if (buddyNO < 0) return -1;
    String number;
    number.Append(buddyNO);
    // Whole pieces are compared, since a plain text search would find 1 inside "12,31".
    for (const String& piece : Pieces(old)) {
        if (piece == number) {
            QMRSystemUtil::WriteLog("Already existed in participants: id=%ls", old.GetPointer());
            return 0;
        }
    }
    String text = old.IsEmpty() ? number : old + String(",") + number;
    return StoreParticipants(chatNO, text) ? chatNO : -1;
}

// Returns the room number after a change, 0 when there was nothing to remove and -1 on failure. A
// buddy number of zero or less ends the call with 0 before the room is looked up.
int DbManager::RemoveParticipant(const String& sessionID, const String& buddyID) {
    Guard guard(__lock);
    int buddyNO = GetBuddyNO(buddyID);
    if (buddyNO <= 0) return 0;
    int chatNO = RoomOfSession(sessionID);
    if (chatNO < 0) return -1;
    String old = GetParticipantsNO(chatNO);
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to get participants id: chatNo.(%d)", chatNO);
        return -1;
    }
    String number;
    number.Append(buddyNO);
    std::vector<String> kept;
    bool matched = false;
    for (const String& piece : Pieces(old)) {
        // Each matching piece is left out, so a number listed twice goes completely: removing 5
        // from "5,7,5" leaves "7".
        if (piece == number) matched = true;
        else kept.push_back(piece);
    }
    // Without a match the stored list is not rewritten and the cached member count stays valid.
    if (!matched) return 0;
    return StoreParticipants(chatNO, Join(kept, ",")) ? chatNO : -1;
}

// Works like the overload above but takes the room number directly. Its false covers an unknown
// buddy, a buddy who is not a member and a failed read or write alike.
bool DbManager::RemoveParticipant(int chatNO, const String& buddyID) {
    Guard guard(__lock);
    int buddyNO = GetBuddyNO(buddyID);
    if (buddyNO <= 0) return false;
    SetLastResult(E_SUCCESS);
    String old = GetParticipantsNO(chatNO);
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to get participants id: chatNo.(%d)", chatNO);
        return false;
    }
    String number;
    number.Append(buddyNO);
    std::vector<String> kept;
    bool matched = false;
    for (const String& piece : Pieces(old)) {
        if (piece == number) matched = true;
        else kept.push_back(piece);
    }
    return matched && StoreParticipants(chatNO, Join(kept, ","));
}

// Shared query of the two room lists below; the caller holds the lock. The condition becomes part
// of the SQL text, so it must be a fixed fragment and not outside input. The numbers are bound,
// with one mark each: three numbers give "?,?,?". The IDs come in the order of the rows, not of
// numbersText.
String DbManager::IDsOfMembers(const String& numbersText, const char* condition, bool onlyNameless) {
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(numbersText, numbers) || numbers.empty()) return String();
    String marks;
    for (size_t i = 0; i < numbers.size(); ++i) marks.Append(i == 0 ? "?" : ",?");
    String sql = String("SELECT buddyID, name FROM BUDDY WHERE buddyNO in (") + marks + String(") AND ") +
                 String(condition);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    for (int n : numbers) s.Bind(n);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        // No enumerator together with a success result is treated as an empty answer and is not
        // logged.
        if (GetLastResult() != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to get buddyID : msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                    sql.GetPointer());
        }
        return String();
    }
    std::vector<String> ids;
    while (rows->MoveNext() == E_SUCCESS) {
        String id, name;
        // An unreadable row discards the IDs collected so far, so the caller gets an empty text
        // instead of a partial list.
        if (rows->GetStringAt(0, id) != E_SUCCESS || rows->GetStringAt(1, name) != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data");
            return String();
        }
        if (!onlyNameless || name.IsEmpty()) ids.push_back(id);
    }
    return Join(ids, ",");
}

String DbManager::GetNonBuddyIDListOfRoom(int chatNO) {
    Guard guard(__lock);
    return IDsOfMembers(GetParticipantsNO(chatNO), "(friendStatus = 'N' OR friendStatus = 'K') ", false);
}

// Uses the same status condition as GetNonBuddyIDListOfRoom, but keeps only the members whose
// stored name is empty.
String DbManager::GetNoNameBuddyIDListOfRoom(int chatNO) {
    Guard guard(__lock);
    return IDsOfMembers(GetParticipantsNO(chatNO), "(friendStatus = 'N' OR friendStatus = 'K') ", true);
}

// Goes through the whole BUDDY table instead of one room's members, with the same two statuses as
// the room lists.
String DbManager::GetNonBuddyIDList() {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    String sql("SELECT buddyID FROM BUDDY WHERE friendStatus = 'N' or friendStatus = 'K' ");
    s.SetSql(sql);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        if (GetLastResult() != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to get buddyID : msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                    sql.GetPointer());
        }
        return String();
    }
    std::vector<String> ids;
    while (rows->MoveNext() == E_SUCCESS) {
        String id;
        if (rows->GetStringAt(0, id) != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data");
            return String();
        }
        ids.push_back(id);
    }
    return Join(ids, ",");
}

// Filters the given numbers down to buddies with status 'F' and at least one of the two phone
// flags set to 'Y'. Numbers that don't qualify drop out silently, and the result follows the order
// of the rows, not of the input.
String DbManager::GetCallableBuddyNOList(const String& buddyNOs) {
    Guard guard(__lock);
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(buddyNOs, numbers) || numbers.empty()) return String();
    String marks;
    for (size_t i = 0; i < numbers.size(); ++i) marks.Append(i == 0 ? "?" : ",?");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT buddyNO FROM BUDDY WHERE buddyNO in (") + marks +
             String(") AND friendStatus = 'F' AND (knownPhoneNumberFlag = 'Y' OR phoneNumberShowFlag = 'Y') "));
    for (int n : numbers) s.Bind(n);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return String();
    std::vector<String> found;
    while (rows->MoveNext() == E_SUCCESS) {
        int n = 0;
        if (rows->GetIntAt(0, n) != E_SUCCESS) return String();
        String text;
        text.Append(n);
        found.push_back(text);
    }
    return Join(found, ",");
}

// The limit applies to each name, not to the whole title: with longest 5, two names can give 12
// characters, 5 + 2 for ", " + 5. A limit of zero or less leaves names uncut.
String DbManager::MakeChatTitle(const String& buddyNOs, int longest) {
    Guard guard(__lock);
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(buddyNOs, numbers)) {
        QMRSystemUtil::WriteLog("[ERROR] Not a buddy number list: %ls", buddyNOs.GetPointer());
        return String();
    }
    String sql = String("SELECT buddyID, name FROM BUDDY WHERE buddyNO in (") + BuddyNOList::Join(numbers) +
                 String(") ");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        if (GetLastResult() != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to execute statment: msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                    sql.GetPointer());
        }
        return String();
    }
    std::vector<String> names;
    while (rows->MoveNext() == E_SUCCESS) {
        String name;
        result r = rows->GetStringAt(1, name);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
            return String();
        }
        // The substitute for an empty name is set before the cut, so it is shortened like a real
        // name.
        if (name.IsEmpty()) name = QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_UNKNOWN"));
        if (longest > 0 && name.GetLength() >= longest) {
            String cut;
            name.SubString(0, longest, cut);
            name = cut;
        }
        names.push_back(name);
    }
    return Join(names, ", ");
}
