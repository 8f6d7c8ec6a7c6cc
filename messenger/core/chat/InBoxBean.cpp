/*
 * Turns one received item into changes of the local store. A process operation first lets parse
 * copy the item's texts into the fields, then a DBProcess variant works on these fields through
 * the DbManager. Inbox text and media messages share StoreMessage, while receipts, membership
 * notices and pushed messages have their own handling. Storing a message finds or makes the room,
 * skips duplicates, adds the date row and then the message, and leaves the room number in
 * __nChatNo for the caller.
 */
#include "InBoxBean.h"

#include <memory>
#include <vector>

#include "ChatText.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Base::Collection::HashMap;
using Qel::Base::Collection::ICollection;

namespace {

// Any value but 0 would do here, since the inbox worker treats a process result other than 0 as
// failure and then neither confirms the item nor reports its room.
const result kFailure = static_cast<result>(0x80000000);

// Gives null when the key is missing or its value is not a String. The text still belongs to the
// map.
const String* TextOf(HashMap& map, const char* key) {
    String name(key);
    return dynamic_cast<const String*>(map.GetValue(name));
}

// Parsing goes through a local value, so a missing or unreadable text leaves the field as it was,
// for example at the default 0.
void ReadInt(const String* text, int& field) {
    int value = 0;
    if (text && Qel::Base::Integer::Parse(*text, value) == E_SUCCESS) field = value;
}

void ReadLong(const String* text, long long& field) {
    long long value = 0;
    if (text && Qel::Base::LongLong::Parse(*text, value) == E_SUCCESS) field = value;
}

}  // namespace

// The caller owns the new record. __bAck marks the two types, receipts and membership notices,
// whose processing the inbox worker confirms to the server by their tid.
InBoxBean* InBoxBean::GetBeanInstance(const String& type) {
    InBoxBean* record = nullptr;
    if (type == String("msg")) record = new InBoxMsgBean();
    else if (type == String("ans")) record = new InBoxAnsBean();
    else if (type == String("media")) record = new InBoxMediaBean();
    else if (type == String("noti")) record = new InBoxNotiBean();
    else if (type == String("push")) record = new InBoxPushBean();
    if (record == nullptr) return nullptr;
    record->__type = type;
    record->__bAck = type == String("ans") || type == String("noti");
    return record;
}

// Null until the application object and its database exist, so each DBProcess variant tests the
// result before using it.
DbManager* InBoxBean::Db() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}

int InBoxBean::process(ICollection* item) {
    parse(item);
    return static_cast<int>(DBProcess());
}

bool InBoxBean::processParticipants(ICollection* item) {
    parse(item);
    return DBProcessParticipants();
}

bool InBoxBean::processAnswerback(ICollection* item, int chatNo) {
    parse(item);
    return DBProcessAnswerback(chatNo);
}

// The map stays with the caller, as the fields receive copies. Missing keys leave their fields
// unchanged, and an item that is no HashMap changes nothing.
void InBoxBean::parse(ICollection* item) {
    auto* map = dynamic_cast<HashMap*>(item);
    if (map == nullptr) return;
    auto text = [&](const char* key, String& field) {
        if (const String* value = TextOf(*map, key)) field = *value;
    };
    text("msgtid", __msgtid);
    text("msg", __msg);
    ReadInt(TextOf(*map, "chattype"), __nChatType);
    text("id", __id);
    text("sender", __sender);
    text("receiver", __receiver);
    text("sessionid", __chatSessionId);
    ReadLong(TextOf(*map, "time"), __nTime);
    text("address", __address);
    ReadInt(TextOf(*map, "port"), __nPort);
}

bool InBoxBean::MessageId(long long& id) const {
    return Qel::Base::LongLong::Parse(__id, id) == E_SUCCESS;
}

// With the own number 100, the receivers "1001,100,200" and the sender 300 give "1001,200,300".
// Deleting the text "100" from the whole string would have damaged 1001.
String InBoxBean::MembersText() const {
    // The user's own number leaves as a whole piece, never as part of one.
    String members;
    for (const String& piece : chattext::Split(__receiver, ",")) {
        if (piece == InitConst::MSISDN) continue;
        members += piece;
        members += String(",");
    }
    members += __sender;
    return members;
}

// Has to run before the message is added, so that the date row comes first. It uses Db() without a
// test, so callers must have checked it for null.
void InBoxBean::DateSeparator(int chatNo) const {
    Qel::Base::DateTime local = QMRSystemUtil::ConvertServerTimeToLocal(__nTime);
    Qel::Base::DateTime day;
    // The lookup uses the bare date, so messages from 09:00 and 17:00 of one local day share a
    // row; the row itself is saved with the full local time.
    day.SetValue(local.GetYear(), local.GetMonth(), local.GetDay());
    if (!Db()->ExistDateSeperator(chatNo, day)) Db()->SaveBarMessage(chatNo, 13, String(), local);
}

int InBoxBean::MediaReference(const String& text, String& message, String& path) {
    String kind, mime, url, name, senderUid, display;
    int code = QMRSystemUtil::DecodeMediaText(text, kind, mime, url, name, senderUid, display);
    // A location has no file to refer to, so its display text serves as both message and path.
    // Other kinds keep the url as message and the name as path.
    bool location = kind == String("geo");
    message = location ? display : url;
    path = location ? display : name;
    return code;
}

// Only the room is made or refreshed here; no message is stored. __nChatNo is set on success
// alone, so after a failure it keeps its former value.
bool InBoxBean::DBProcessParticipants() {
    DbManager* db = Db();
    if (db == nullptr) return false;
    bool needsUpdate = false;
    int chatNo = db->GetChatRoomInfoFromSession(__chatSessionId, __sender, __nChatType, needsUpdate);
    String members = MembersText();
    bool ok;
    if (chatNo <= 0) {
        chatNo = db->JoinChat(__nChatType, __chatSessionId, __sender, String(), __address, __nPort, members, 0);
        ok = chatNo >= 0;
    } else {
        ok = db->UpdateChatSession(chatNo, __chatSessionId, __address, __nPort, members) == E_SUCCESS;
    }
    if (ok) __nChatNo = chatNo;
    return ok;
}

// A receipt for a message of another room returns false before anything is changed, and the caller
// then leaves it out of its confirmation.
bool InBoxBean::DBProcessAnswerback(int chatNo) {
    DbManager* db = Db();
    long long id = 0;
    if (db == nullptr || !MessageId(id) || db->GetChatNoFromMsgID(id) != chatNo) return false;
    int remaining = 0;
    return db->ConfirmSentMessage(id, __sender, remaining) > 0;
}

// Shared by inbox text and media messages, which differ only in the call that adds the row. The
// order matters: room, duplicate test, date row, message, session update.
result InBoxBean::StoreMessage(bool media) {
    DbManager* db = Db();
    long long id = 0;
    if (db == nullptr || !MessageId(id)) return kFailure;   // an id that does not parse is skipped
    bool needsUpdate = false;
    int chatNo = db->GetChatRoomInfoFromSession(__chatSessionId, __sender, __nChatType, needsUpdate);
    String members = MembersText();
    bool existed = chatNo > 0;
    if (!existed) {
        chatNo = db->JoinChat(__nChatType, __chatSessionId, __sender, String(), __address, __nPort, members, 0);
    } else if (db->CheckMessageDuplicate(__sender, id)) {
        // A message that is already stored counts as success, and its room number is still set so
        // that the room gets reported. A room made just now needs no such test.
        __nChatNo = chatNo;
        return E_SUCCESS;
    }
    DateSeparator(chatNo);
    int stored;
    if (media) {
        String message, path;
        int kind = MediaReference(__msg, message, path);
        stored = db->AddMediaMessage(__nChatType, __chatSessionId, __sender, String(), id, kind, message, path,
                                     __nTime, true, __msgtid, false);
    } else {
        stored = db->AddTextMessage(__nChatType, __chatSessionId, __sender, String(), id, __msg, __nTime, true,
                                    __msgtid);
    }
    // A new room already got its address, port and members from JoinChat. For an existing one the
    // call takes the message id and returns the room number; the members are passed only when the
    // lookup asked for an update, otherwise an empty text goes in their place.
    if (existed)
        chatNo = db->UpdateChatSession(id, __chatSessionId, __address, __nPort, needsUpdate ? members : String());
    __nChatNo = chatNo;
    return stored <= 0 ? kFailure : E_SUCCESS;
}

result InBoxMsgBean::DBProcess() {
    return StoreMessage(false);
}

result InBoxMediaBean::DBProcess() {
    return StoreMessage(true);
}

// __nChatNo stays 0 here, so the inbox worker confirms the receipt but adds no room to its list of
// changed chats.
result InBoxAnsBean::DBProcess() {
    DbManager* db = Db();
    long long id = 0;
    if (db == nullptr || !MessageId(id)) return kFailure;
    int remaining = 0;
    return db->ConfirmSentMessage(id, __sender, remaining) > 0 ? E_SUCCESS : kFailure;
}

InBoxNotiBean::~InBoxNotiBean() {
    // The list was made without element ownership, so its strings must be deleted explicitly
    // before the list itself.
    if (__pTokenList) __pTokenList->RemoveAll(true);
    delete __pTokenList;
}

// Extends the common parse by cutting the message at white space: "ENTER,7,Ann LEAVE,8,Bob"
// becomes two list entries, which DBProcess later cuts at the commas.
void InBoxNotiBean::parse(ICollection* item) {
    InBoxBean::parse(item);
    auto* tokens = new Qel::Base::Collection::ArrayList();
    tokens->Construct(10);
    for (const String& notice : chattext::Split(__msg, " \t\n\r")) tokens->Add(new String(notice));
    // The former list is released before it is replaced, so a second parse on the same record does
    // not leak it.
    if (__pTokenList) __pTokenList->RemoveAll(true);
    delete __pTokenList;
    __pTokenList = tokens;
}

result InBoxNotiBean::DBProcess() {
    DbManager* db = Db();
    Qel::Base::Collection::IList* tokens = __pTokenList;
    if (db == nullptr || tokens == nullptr) return kFailure;
    result r = E_SUCCESS;
    for (int i = 0; i < tokens->GetCount(); ++i) {
        std::vector<String> parts = chattext::Split(*static_cast<String*>(tokens->GetAt(i)), ",");
        // Missing parts become empty texts, so a short notice such as "LEAVE,8" is read without
        // indexing past the end of the vector.
        String action = parts.size() > 0 ? parts[0] : String();
        String buddyId = parts.size() > 1 ? parts[1] : String();
        String name = parts.size() > 2 ? parts[2] : String();
        r = parts.size() > 2 ? E_SUCCESS : E_INVALID_FORMAT;
        int changed;
        if (action == String("ENTER")) {
            changed = db->AddParticipant(__chatSessionId, buddyId, name);
        } else if (action == String("LEAVE")) {
            changed = db->RemoveParticipant(__chatSessionId, buddyId);
        } else {
            r = kFailure;
            continue;
        }
        if (changed < 1) r = kFailure;
    }
    return r;
}

// Unlike the common parse, this one takes ownership of the map, so the caller must not use or
// delete it afterwards.
void InBoxPushBean::parse(ICollection* item) {
    std::unique_ptr<HashMap> map(dynamic_cast<HashMap*>(item));
    if (!map) return;
    __receiver = String();
    // Eleven keys are read below, so a map of 10 entries or fewer cannot hold them all. Its fields
    // then stay at their defaults, and the empty __sender makes DBProcess return without storing.
    if (map->GetCount() > 10) {
        std::unique_ptr<Qel::Base::Collection::IMapEnumerator> entries(map->GetMapEnumeratorN());
        while (entries && entries->MoveNext() == E_SUCCESS) {
            auto* key = dynamic_cast<String*>(entries->GetKey());
            auto* value = dynamic_cast<String*>(entries->GetValue());
            if (key == nullptr || value == nullptr) continue;
            auto is = [&](const char* name) { return key->Equals(String(name), false); };
            if (is("message")) {
                __msg = *value;
                // The payload carries line breaks as "|", so "one|two" is stored as two lines.
                __msg.Replace(String("|"), String("\n"));
            } else if (is("senderName")) {
                __senderName = *value;
            } else if (is("msgID")) {
                __id = *value;
            } else if (is("senderID")) {
                __sender = *value;
            } else if (is("msgType")) {
                ReadInt(value, __nMsgType);
            } else if (is("chatType")) {
                ReadInt(value, __nChatType);
            } else if (is("sentTime")) {
                ReadLong(value, __nTime);
            } else if (is("receiverCount")) {
                ReadInt(value, __nReceiverCount);
            } else if (is("sessionID")) {
                __chatSessionId = *value;
            } else if (is("IP")) {
                __address = *value;
            } else if (is("PORT")) {
                ReadInt(value, __nPort);
            }
        }
    }
    // Deletes the keys and values; the unique_ptr then deletes only the emptied map. The fields
    // hold their own copies by now.
    map->RemoveAll(true);
}

// Follows the steps of StoreMessage, but with the sender's name and message type from the push.
// Pushes that are not stored also return success, so callers learn from __nChatNo, still 0, that
// no room was touched.
result InBoxPushBean::DBProcess() {
    DbManager* db = Db();
    long long id = 0;
    if (db == nullptr || __sender.IsEmpty() || (__nChatType == 9999 && __nMsgType == 0)) return E_SUCCESS;
    if (!MessageId(id)) return E_SUCCESS;   // nothing to store under
    int chatNo = db->GetChatNoFromSession(__chatSessionId, __sender, __nChatType);
    // A push brings a count of receivers but not their ids, so the sender is the only known member
    // of a new room.
    String members = __sender;
    bool existed = chatNo > 0;
    if (!existed) {
        chatNo = db->JoinChat(__nChatType, __chatSessionId, __sender, __senderName, __address, __nPort, members,
                              __nReceiverCount);
        // Set only when this push made the room: chat type 1 with a receiver count of 3 sets it,
        // with a count of 1 it does not.
        if (__nChatType == 1 && __nReceiverCount > 1) __bNewGroup = true;
    } else if (db->CheckMessageDuplicate(__sender, id)) {
        __nChatNo = chatNo;
        return E_SUCCESS;
    }
    DateSeparator(chatNo);
    // Type 0 is plain text; any other type carries a media text that has to be decoded first.
    if (__nMsgType == 0) {
        db->AddTextMessage(__nChatType, __chatSessionId, __sender, __senderName, id, __msg, __nTime, true, String());
    } else {
        String message, path;
        int kind = MediaReference(__msg, message, path);
        db->AddMediaMessage(__nChatType, __chatSessionId, __sender, __senderName, id, kind, message, path, __nTime,
                            true, String(), true);
    }
    // The members argument is empty because a push has no member list to update from. Rooms of
    // chat type 2 keep their stored session data.
    if (existed && __nChatType != 2) chatNo = db->UpdateChatSession(id, __chatSessionId, __address, __nPort, String());
    __nChatNo = chatNo;
    return E_SUCCESS;
}
