/*
 * Turns the payload of a push into the number of the chat room it names. The text is brought to a
 * single pair of braces, parsed, and its "session" looked up in the database; 0 means no room was
 * found, and the remembered last room then stays unchanged.
 */
#include <memory>

#include <cjson/cJSON.h>

#include "DbManager.h"
#include "InitConst.h"
#include "PushHandler.h"
#include "QMRSystemUtil.h"
#include "SingleTone.h"

using Qel::Base::String;

void PushHandler::GetUnreadPushMessage() { QMRSystemUtil::WriteLog("PushHandler::GetUnreadPushMessage()"); }

int PushHandler::ProcessStartPushMessage(const String& message) {
    QMRSystemUtil::WriteLog("PushHandler::ProcessPushMessage()");
    std::string text = message.ToUtf8();
    // The payload may come without its outer braces, or with two.
    if (text.empty() || text[0] != '{') text = "{" + text + "}";
    else if (text.size() >= 2 && text[1] == '{') text = text.substr(1, text.size() - 2);
    std::unique_ptr<cJSON, void (*)(cJSON*)> json(cJSON_Parse(text.c_str()), cJSON_Delete);
    // The item belongs to the parsed tree, so it is valid only while json lives.
    const cJSON* session = json ? cJSON_GetObjectItemCaseSensitive(json.get(), "session") : nullptr;
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    if (db == nullptr || !cJSON_IsString(session)) return 0;
    int chatNo = db->GetChatNoFromSession(String::FromUtf8(session->valuestring));
    if (chatNo <= 0) return 0;
    InitConst::LastPushChatNO = chatNo;
    return chatNo;
}
