#include "response/CMirelRespXmlGetNotificationElement.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespXmlGetNotificationElement::ReadList(const CMirelReplyList& values) {
    Reader::ForEachRow(values, GetFunctionId(), [this](int row, const CMirelReplyText& text) {
        switch (row) {
        case 0: notificationId_ = text; break;
        case 1: notificationType_ = text; break;
        case 2: notificationHeaderVal_ = text; break;
        case 3: notificationVal_ = text; break;
        case 4: systemCheckImgUrl_ = text; break;
        case 5: productSetId_ = text; break;
        case 6: promotionImgUrl_ = text; break;
        case 7: promotionType_ = text; break;
        case 8: eventType_ = text; break;
        case 9: yesOkEvent_ = text; break;
        case 10: noEvent_ = text; break;
        case 11: yesUrl_ = text; break;
        case 12: noUrl_ = text; break;
        default: break;
        }
    });
    return true;
}
