// The summary of one room for the chat room screen and the room menu.
#include <memory>

#include "ChatInfoBeans.h"
#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

// Fills the bean only after every column was read, so a read error leaves it unchanged. A room
// that does not exist also returns E_SUCCESS with the bean unchanged; callers must not take
// success as proof of a room.
result DbManager::GetChatRoomInfo(int chatNO, ChatRoomInfoBean* bean) {
    Guard guard(__lock);
    if (!bean) return DB_GENERIC_FAILURE;
    // Has to come before the SELECT, so that the row is read after anything it writes.
    if (!FlushSummaries()) return GetLastResult();
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String(
        "SELECT c.title, c.titleEditFlag, c.chatType, c.buddyNO, c.participants, ifnull(b.statusMsg,''), c.langFrom, "
        "c.langTo, c.translateOnOff, c.lastTime, c.tempMessage, c.unreadCount FROM CHAT_SESSION c LEFT JOIN BUDDY b "
        "ON c.buddyNO = b.buddyNO WHERE c.chatNO = ? "));
    s.Bind(chatNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult();
    if (rows->MoveNext() != E_SUCCESS) return E_SUCCESS;

    String title, participants, status, langFrom, langTo, temp;
    char titleEdit = 0, chatType = 0, translate = 0;
    int buddyNO = 0, unread = 0;
    Qel::Base::DateTime lastTime;
    result r = E_SUCCESS;
    // Keeps the first error. The later reads still run, since they are evaluated as arguments, but
    // their results are ignored. The indexes follow the order of the SELECT list, so the two must
    // change together.
    auto step = [&](result next) { if (r == E_SUCCESS) r = next; };
    step(rows->GetStringAt(0, title));
    step(DbAdapter::GetCharAt(rows.get(), 1, titleEdit));
    step(DbAdapter::GetCharAt(rows.get(), 2, chatType));
    step(rows->GetIntAt(3, buddyNO));
    step(rows->GetStringAt(4, participants));
    step(rows->GetStringAt(5, status));
    step(rows->GetStringAt(6, langFrom));
    step(rows->GetStringAt(7, langTo));
    step(DbAdapter::GetCharAt(rows.get(), 8, translate));
    step(rows->GetDateTimeAt(9, lastTime));
    step(rows->GetStringAt(10, temp));
    step(rows->GetIntAt(11, unread));
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data");
        return r;
    }

    bean->titleEdited = titleEdit == 'Y';
    bean->chatType = DBMgrDefine::ToInt(chatType, DBMgrDefine::CHAT_TYPE);
    // The buddy number as text, 7 becoming "7", serves both the name lookup and the participants
    // of a one-to-one room.
    String number;
    number.Append(buddyNO);
    if (bean->titleEdited) bean->title = title;
    else if (bean->chatType == 0) bean->title = GetBuddyNameList(number);
    else bean->title = MakeChatTitle(participants, 0);

    if (chatType == '0') {
        bean->participantCount = 1;
        // Appends, unlike the assignment in the other branch, so the bean must arrive with empty
        // participants.
        bean->participants.Append(number);
    } else {
        // Only the number of pieces is wanted; the list owns them and frees them at the end of the
        // block.
        Qel::Base::Collection::ArrayList pieces(Qel::Base::Collection::ElementOwnership::Owned);
        pieces.Construct(10);
        bean->participantCount = QMRSystemUtil::GetTextByToken(participants, String(",;"), &pieces);
        bean->participants = participants;
    }
    bean->statusMessage = status;
    bean->translateOn = translate == 'Y';
    bean->langFrom = langFrom;
    bean->langTo = langTo;
    bean->lastTime = lastTime;
    bean->tempMessage = temp;
    bean->unreadCount = unread;
    return E_SUCCESS;
}
