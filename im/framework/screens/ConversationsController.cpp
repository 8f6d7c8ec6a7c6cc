#include "screens/ConversationsController.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "app/IMManager.h"
#include "runtime/IMSystemTime.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

ConversationsController* ConversationsController::Get()
{
    static ConversationsController controller;
    return &controller;
}

String ConversationsController::SaveConversation(int index, bool)
{
    MessageModel* messages = IMManager::GetMessageModel();
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    if (messages == nullptr || saved == nullptr) return String();
    std::unique_ptr<Qel::Base::Collection::ArrayList> users(messages->GetAllUserIds());
    if (!users || index < 0 || index >= users->GetCount()) {
        if (users) users->RemoveAll(true);
        return String();
    }
    String id = *static_cast<String*>(users->GetAt(index));
    users->RemoveAll(true);
    int at = -1;
    String key = id;
    if (!IsFailed(id.IndexOf(mchar('@'), 0, at)) && at >= 0) id.SubString(0, at, key);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(now);
    key.Append(mchar('_'));
    key.Append(now.ToString());
    // The saved-conversation store takes the list with its messages.
    saved->SaveAllMessagesWithUser(messages->GetAllMessagesWithUser(id, true), key);
    return key;
}
