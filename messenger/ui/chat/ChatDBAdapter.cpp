/*
 * Stands between the chat code and the application's database manager, for rooms, messages,
 * buddies, drafts and the system lines in a chat. The constructor fetches the manager once, and
 * methods that use it test it first and fall back to a fixed answer when it is null. Records and
 * lists come back as new objects that the caller must delete. Bar and date lines are saved first
 * and then read back by number, so the caller gets what was stored. Drafts the store refused live
 * in a map shared by all adapters.
 */
#include "ChatDBAdapter.h"

#include <map>
#include <memory>
#include <string>

#include "BuddyServerInfoBean.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "RoomLineSweep.h"
#include "SingleTone.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;

namespace {

// The string-table format with its first two string directives filled by
// the arguments and "%%" made "%"; other directives stay as text, so a
// table text can never read arguments that are not there.
String Fill(const String& format, const String& first, const String& second, int maxLength) {
    // With "A" and "B", the format "%s and %ls, 100%%" becomes "A and B, 100%". A "%d" or a third
    // "%s" is copied as it stands.
    std::u16string text = format.ToStdString(), out;
    const std::u16string args[2] = {first.ToStdString(), second.ToStdString()};
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t width = 0;
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'S')) width = 2;
        if (text.compare(i, 3, u"%ls") == 0) width = 3;
        // Both percent signs are consumed together, so "%%s" yields the plain text "%s" and uses
        // up no argument.
        if (text.compare(i, 2, u"%%") == 0) {
            out += u'%';
            ++i;
        } else if (width > 0 && used < 2) {
            // Arguments go straight to the output and are not scanned again, so a "%s" inside a
            // buddy name stays text.
            out += args[used++];
            // The loop's own increment steps over the directive's last character.
            i += width - 1;
        } else {
            out += text[i];
        }
    }
    // The limit applies after filling and counts UTF-16 units, so a long list of names loses its
    // end and any format text after it.
    if (static_cast<int>(out.size()) > maxLength) out.resize(maxLength);
    return String(out.c_str());
}

void DeleteList(IList* list) {
    // The elements are deleted before the list itself; a null list is accepted.
    if (list) list->RemoveAll(true);
    delete list;
}

}  // namespace

ChatDBAdapter::ChatDBAdapter() { GetChatDBInstance(); }

void ChatDBAdapter::GetChatDBInstance() {
    SingleTone* app = SingleTone::GetInstance();
    __pDbManager = app ? app->__pDbManager : nullptr;
}

ChatRoomInfoBean* ChatDBAdapter::GetChatRoomInfoN(int chatNo) {
    if (__pDbManager == nullptr) return nullptr;
    auto bean = std::make_unique<ChatRoomInfoBean>();
    // On failure the unique_ptr frees the half-filled bean and the caller gets null; on success
    // release() hands it over. The other loaders here follow the same pattern.
    return __pDbManager->GetChatRoomInfo(chatNo, bean.get()) == E_SUCCESS ? bean.release() : nullptr;
}

ChatMessageInfoBean* ChatDBAdapter::GetChatMessageInfoN(int msgNo) {
    if (__pDbManager == nullptr) return nullptr;
    auto bean = std::make_unique<ChatMessageInfoBean>();
    return __pDbManager->GetChatMessageInfo(msgNo, bean.get()) == E_SUCCESS ? bean.release() : nullptr;
}

ArrayListBean* ChatDBAdapter::LoadAllMessage(int chatNo) {
    if (__pDbManager == nullptr) return nullptr;
    auto list = std::make_unique<ArrayListBean>();
    list->arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    return __pDbManager->LoadAllMessage(chatNo, list.get()) == E_SUCCESS ? list.release() : nullptr;
}

ArrayListBean* ChatDBAdapter::LoadMessagesBefore(int chatNo, int beforeMsgNo, int count) {
    if (__pDbManager == nullptr) return nullptr;
    auto list = std::make_unique<ArrayListBean>();
    list->arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    return __pDbManager->LoadMessagesBefore(chatNo, beforeMsgNo, count, list.get()) == E_SUCCESS ? list.release()
                                                                                                 : nullptr;
}

ArrayListBean* ChatDBAdapter::LoadMessagesFrom(int chatNo, int fromMsgNo) {
    if (__pDbManager == nullptr) return nullptr;
    auto list = std::make_unique<ArrayListBean>();
    list->arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    return __pDbManager->LoadMessagesFrom(chatNo, fromMsgNo, list.get()) == E_SUCCESS ? list.release() : nullptr;
}

String ChatDBAdapter::GetNameFromBuddyId(const String& buddyNos) { return GetBuddyNameList(buddyNos); }

String ChatDBAdapter::GetBuddyNameList(const String& buddyNos) {
    return __pDbManager ? __pDbManager->GetBuddyNameList(buddyNos) : String();
}

String ChatDBAdapter::GetBlockBuddyName(int chatNo) {
    if (__pDbManager == nullptr) return String();
    ArrayList* names = __pDbManager->GetBlockBuddyName(chatNo);
    String out;
    for (int i = 0; names && i < names->GetCount(); ++i) {
        if (auto* name = dynamic_cast<String*>(names->GetAt(i))) {
            // The comma depends on the text so far and not on the index, so a skipped element
            // leaves no stray separator: "A" and "B" give "A,B".
            if (!out.IsEmpty()) out.Append(String(","));
            out.Append(*name);
        }
    }
    // The manager hands over this list together with its strings, so both are freed here.
    DeleteList(names);
    return out;
}

// Entries that are not numbers or not in the store are left out, so the result can be shorter than
// the input: "12,x,15" gives at most two beans. Null means there is no manager; an empty list
// means no buddy was found.
ArrayList* ChatDBAdapter::LoadDataBuddyInfoN(const String& buddyNos) {
    if (__pDbManager == nullptr) return nullptr;
    auto* list = new ArrayList();
    list->Construct(10);
    ArrayList tokens;
    tokens.Construct(10);
    QMRSystemUtil::GetTextByToken(buddyNos, String(","), &tokens);
    for (int i = 0; i < tokens.GetCount(); ++i) {
        int buddyNo = 0;
        if (Qel::Base::Integer::Parse(*static_cast<String*>(tokens.GetAt(i)), buddyNo) != E_SUCCESS) continue;
        auto bean = std::make_unique<BuddyInfoBean>();
        // A number the store does not hold reads as success with nothing filled.
        if (__pDbManager->GetBuddyInfo(buddyNo, bean.get()) == E_SUCCESS && bean->buddyNO == buddyNo)
            list->Add(bean.release());
    }
    // The tokens are heap strings that the local list does not delete by itself.
    tokens.RemoveAll(true);
    return list;
}

// Turns the store's comma list into one joined by semicolons, so "010,011" becomes "010;011". If
// the split reports no tokens, the store's text is returned unchanged.
String ChatDBAdapter::GetOriginNumList(const String& buddyNos) {
    if (__pDbManager == nullptr) return String();
    String numbers = __pDbManager->GetPhoneNumberList(buddyNos);
    ArrayList tokens;
    tokens.Construct(10);
    if (QMRSystemUtil::GetTextByToken(numbers, String(","), &tokens) == 0) return numbers;
    String out;
    for (int i = 0; i < tokens.GetCount(); ++i) {
        if (i > 0) out.Append(String(";"));
        out.Append(*static_cast<String*>(tokens.GetAt(i)));
    }
    tokens.RemoveAll(true);
    return out;
}

// Without a manager the answer is true, unlike the false of the other checks here, so a buddy is
// not taken for a stranger just because the store is missing.
bool ChatDBAdapter::IsMyBuddy(int buddyNo) { return __pDbManager ? __pDbManager->IsMyBuddy(buddyNo) : true; }

bool ChatDBAdapter::CheckAvailableForInvite(int chatNo) {
    return __pDbManager && __pDbManager->GetInvitableCount(chatNo) > 0;
}

// Loads the whole list to count it and frees it again. A failed load gives 0, the same as an empty
// list.
int ChatDBAdapter::GetNonBlockedBuddyListCount(const String& buddyNos) {
    std::unique_ptr<ArrayListBean> list(GetNonBlockedBuddyListN(buddyNos));
    return list ? list->GetCount() : 0;
}

ArrayListBean* ChatDBAdapter::GetNonBlockedBuddyListN(const String& buddyNos) {
    if (__pDbManager == nullptr) return nullptr;
    auto list = std::make_unique<ArrayListBean>();
    return __pDbManager->GetNonBlockedBuddyList(buddyNos, list.get()) == E_SUCCESS ? list.release() : nullptr;
}

// Here -1 means there is no manager, which callers can tell from a true count of 0.
int ChatDBAdapter::GetAllUnreadCount() { return __pDbManager ? __pDbManager->GetAllUnreadCount() : -1; }

int ChatDBAdapter::GetChatNo(int buddyNo) { return __pDbManager ? __pDbManager->GetChatNO(buddyNo) : -1; }

int ChatDBAdapter::SaveMediaMessage(int chatNo, int mediaType, const String& path) {
    return __pDbManager ? __pDbManager->SaveMediaMessage(chatNo, mediaType, path) : -1;
}

ChatMessageInfoBean* ChatDBAdapter::UpdateMediaMessage(int msgNo, const String& value, EnumMediaPath which) {
    if (__pDbManager == nullptr || !__pDbManager->UpdateMediaMessage(msgNo, value, static_cast<int>(which)))
        return nullptr;
    // Reads the row again after the write, so the new bean shows the stored state. Null can mean a
    // refused update or a failed read.
    return GetChatMessageInfoN(msgNo);
}

// Makes the same write as UpdateMediaMessage for the thumbnail path but reads nothing back, so
// there is no bean to delete.
void ChatDBAdapter::UpdateThumbnail(int msgNo, const String& thumbPath) {
    if (__pDbManager) __pDbManager->UpdateMediaMessage(msgNo, thumbPath, static_cast<int>(MEDIA_PATH_THUMBNAIL));
}

bool ChatDBAdapter::UpdateMessageStatus(int msgNo, int status) {
    return __pDbManager && __pDbManager->UpdateMessageStatus(msgNo, status);
}

bool ChatDBAdapter::FailUnfinishedMessage(int msgNo) {
    return __pDbManager && __pDbManager->FailUnfinishedMessage(msgNo);
}

long long ChatDBAdapter::GetMsgID(int msgNo) {
    long long id = __pDbManager ? __pDbManager->GetMsgID(msgNo) : 0;
    // Zero stands for "no id": negative values are folded into it, and KeepMsgID ignores anything
    // not above zero.
    return id > 0 ? id : 0;
}

void ChatDBAdapter::KeepMsgID(int msgNo, long long msgId) {
    if (__pDbManager && msgId > 0) __pDbManager->KeepMsgID(msgNo, msgId);
}

// Changes both the loaded beans and their stored rows, so screen and store agree. Only messages
// still sending or in transfer are touched; other states stay as they are.
void ChatDBAdapter::UpdateStatusToFailed(ArrayList* messages) {
    for (int i = 0; __pDbManager && messages && i < messages->GetCount(); ++i) {
        auto* message = dynamic_cast<ChatMessageInfoBean*>(messages->GetAt(i));
        if (message == nullptr || (message->status != STATUS_SENDING && message->status != STATUS_TRANSFER)) continue;
        message->status = STATUS_FAILED;
        __pDbManager->UpdateMessageStatus(message->chatMsgNO, STATUS_FAILED);
    }
}

// Works on the store by chat number alone; beans already loaded are not passed in, which is what
// UpdateStatusToFailed is for.
void ChatDBAdapter::FailUnfinishedMessages(int chatNo) {
    if (__pDbManager) __pDbManager->FailUnfinishedMessages(chatNo);
}

void ChatDBAdapter::SettleOpenedRoom(int chatNo, int newestLines) {
    // A failure is only written to the log, so the caller carries on with the room as it is.
    if (__pDbManager && !SingleTone::GetInstance()->GetRoomLineSweep().Settle(chatNo, newestLines))
        QMRSystemUtil::WriteLog("[ERROR] Fail to settle the lines of chat %d", chatNo);
}

void ChatDBAdapter::SettleOlderLines(int chatNo, int before, int lines) {
    if (__pDbManager && !SingleTone::GetInstance()->GetRoomLineSweep().SettleBefore(chatNo, before, lines))
        QMRSystemUtil::WriteLog("[ERROR] Fail to settle the lines of chat %d", chatNo);
}

result ChatDBAdapter::DeleteChatMessage(int msgNo) {
    return __pDbManager ? __pDbManager->DeleteChatMessage(msgNo) : DB_GENERIC_FAILURE;
}

// Mind the overloads: the first argument is a chat number here, but a message number in the
// version that takes a flag.
void ChatDBAdapter::UpdateLastMessage(int chatNo, const String& text, const DateTime& time) {
    if (__pDbManager) __pDbManager->UpdateLastMessage(chatNo, text, time, false, 0);
}

void ChatDBAdapter::UpdateLastMessage(int msgNo, bool flag) {
    if (__pDbManager) __pDbManager->UpdateLastMessage(msgNo, flag);
}

namespace {
// Drafts (empty ones too) the store refused, by chat number.
std::map<int, String>& RefusedDrafts() {
    // Created on first use and kept until the program ends, so a refused draft outlives the
    // adapter that tried to save it but not a restart.
    static std::map<int, String> drafts;
    return drafts;
}
}  // namespace

bool ChatDBAdapter::UpdateTempMessage(int chatNo, const String& text) {
    const bool stored = __pDbManager && __pDbManager->UpdateTempMessage(chatNo, text);
    if (stored) {
        // The older refused text must go once a save succeeds, or TempMessage would keep returning
        // it in place of the newer stored draft.
        RefusedDrafts().erase(chatNo);
    } else {
        RefusedDrafts()[chatNo] = text;
    }
    return stored;
}

// A refused draft wins over the stored one because it is newer. If the store holds "hi" and
// clearing it was refused, the result is the empty text and "hi" does not come back.
String ChatDBAdapter::TempMessage(int chatNo, const String& stored) {
    auto refused = RefusedDrafts().find(chatNo);
    return refused == RefusedDrafts().end() ? stored : refused->second;
}

void ChatDBAdapter::UnreadCountReset(int chatNo) {
    if (__pDbManager) __pDbManager->ResetUnreadCount(chatNo);
}

void ChatDBAdapter::ChangeChatTitle(int chatNo, const String& title) {
    if (__pDbManager) __pDbManager->ChangeChatTitle(chatNo, title);
}

void ChatDBAdapter::AddParticipants(int chatNo, const String& buddyNos) {
    if (__pDbManager) __pDbManager->AddParticipants(chatNo, buddyNos);
}

void ChatDBAdapter::LeaveChat(int chatNo) {
    if (__pDbManager) __pDbManager->LeaveChat(chatNo);
}

String ChatDBAdapter::BarText(BarType type, const String& names) {
    struct Kind {
        BarType type;
        const char* id;
        int maxLength;
    };
    static const Kind kinds[] = {
        {BAR_INVITE, "IDS_CHATVIEW_SYSLOG_BUDDY_INVITE", 2000},
        {BAR_ENTER, "IDS_CAHTVIEW_SYSLOG_BUDDY_ENTER", 300},
        {BAR_LEAVE, "IDS_CHATVIEW_SYSLOG_BUDDY_LEAVE", 300},
        {BAR_UNREGISTERED, "IDS_CHATVIEW_UNREGISTERED_USER", 300},
        {BAR_BROADCAST_ADD, "IDS_BROADCAST_ADD_RECIPIENTS", 3100},
    };
    // This text takes no names, so it skips Fill and the table.
    if (type == BAR_INVITE_FAILED) return QMRSystemUtil::GetStringTableStr(String("IDS_FAILED_TO_INVITE"));
    // A type without a row in the table gives an empty string, and SaveBarMessage would store the
    // line with that empty text. A new BarType therefore needs a row with its length limit.
    for (const Kind& kind : kinds)
        if (kind.type == type)
            return Fill(QMRSystemUtil::GetStringTableStr(String(kind.id)), names, String(), kind.maxLength);
    return String();
}

ChatMessageInfoBean* ChatDBAdapter::SaveBarMessage(int chatNo, const String& buddyNos, const String& name,
                                                   BarType type, const DateTime& time) {
    if (__pDbManager == nullptr) return nullptr;
    String names = __pDbManager->GetBuddyNameList(buddyNos);
    // The store's names come first; the name passed in serves only when the store knows none of
    // the buddies.
    if (names.IsEmpty() && !name.IsEmpty()) names = name;
    int msgNo = __pDbManager->SaveBarMessage(chatNo, MSG_TYPE_BAR, BarText(type, names), time);
    // Only a positive number counts as a saved row; anything else gives null without a read.
    return msgNo > 0 ? GetChatMessageInfoN(msgNo) : nullptr;
}

ChatMessageInfoBean* ChatDBAdapter::SaveDateBarMessage(int chatNo) {
    if (__pDbManager == nullptr) return nullptr;
    // One time value serves both the check and the save, so they concern the same day even when
    // midnight passes between them.
    DateTime now = QMRSystemUtil::GetCurrentTime();
    // Null is also the normal answer when the chat already has its date line for the day, so
    // callers cannot take it as an error.
    if (__pDbManager->ExistDateSeperator(chatNo, now)) return nullptr;
    // The text stays empty: the date is carried by the time stored with the row.
    int msgNo = __pDbManager->SaveBarMessage(chatNo, MSG_TYPE_DATE, String(), now);
    return msgNo > 0 ? GetChatMessageInfoN(msgNo) : nullptr;
}
