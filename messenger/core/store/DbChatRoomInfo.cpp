/*
 * Loads one room's summary through the database manager and answers questions from the list of
 * callable numbers read along with it. DoProcessing has to come first: until one load succeeds the
 * list is empty, so the count is 0 and no number is callable. Both questions split the
 * comma-separated text anew on each call.
 */
#include "DbChatRoomInfo.h"

#include <memory>

#include "ChatInfoBeans.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::String;

namespace {
// The pieces of a list split at ',', empty ones skipped.
std::unique_ptr<Qel::Base::Collection::ArrayList> PiecesOf(const String& list) {
    auto pieces = std::make_unique<Qel::Base::Collection::ArrayList>(Qel::Base::Collection::ElementOwnership::Owned);
    pieces->Construct(10);
    QMRSystemUtil::GetTextByToken(list, String(","), pieces.get());
    return pieces;
}
}  // namespace

DbChatRoomInfo::~DbChatRoomInfo() { delete roomInfo; }

bool DbChatRoomInfo::DoProcessing(int chatNO) {
    delete roomInfo;
    // Each load starts with a new bean, so a failed read shows nothing of the earlier room.
    // Pointers taken from GetChatRoomInfo before this call are dead afterwards.
    roomInfo = new ChatRoomInfoBean();
    if (!dbManager || dbManager->GetChatRoomInfo(chatNO, roomInfo) != E_SUCCESS) return false;
    callableList = dbManager->GetCallableBuddyNOList(roomInfo->participants);
    return true;
}

int DbChatRoomInfo::GetCallableBuddyCount() const {
    if (callableList.IsEmpty()) return 0;
    return PiecesOf(callableList)->GetCount();
}

bool DbChatRoomInfo::IsCallable(const String& buddyNO) const {
    if (callableList.IsEmpty()) return false;
    auto pieces = PiecesOf(callableList);
    for (int i = 0; i < pieces->GetCount(); ++i) {
        auto* piece = dynamic_cast<String*>(pieces->GetAt(i));
        if (piece && *piece == buddyNO) return true;
    }
    return false;
}

bool DbChatRoomInfo::IsCallable(int buddyNO) const {
    String text;
    text.Append(buddyNO);
    return IsCallable(text);
}
