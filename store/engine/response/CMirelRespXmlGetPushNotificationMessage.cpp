#include "response/CMirelRespXmlGetPushNotificationMessage.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetPushNotificationMessage::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: notificationMsg_ = text; break;
        case 1: notificationParam_ = text; break;
        default: break;
        }
    });
    return true;
}
