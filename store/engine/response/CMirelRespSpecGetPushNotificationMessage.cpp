#include "response/CMirelRespSpecGetPushNotificationMessage.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetPushNotificationMessage::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: notificationMsg_ = text; break;
        case 1: notificationParam_ = text; break;
        default: break;
        }
    });
    return true;
}
