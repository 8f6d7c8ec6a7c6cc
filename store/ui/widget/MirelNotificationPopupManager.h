#pragma once
// Shows the server's notifications (the getNotification answer) one kind at
// a time in the notification popup 2012: types 1 (new terms), 2, 3 (general)
// and 4 (promotion) in that order, each once per manager, only when the
// check-up's mask allows it (bit 3 type 1 ... bit 0 type 4), skipping general
// and promotion notifications the user asked not to see again. Following a
// promotion opens its product or product set. Owned by the view manager.

#include <memory>

#include "MirelTypes.h"

class CMirelRespXmlBase;
class CMirelRespXmlGetNotification;

class MirelNotificationPopupManager {
public:
    enum eNotificationResult {
        ERESULT_POPUP_SHOWN = 0,
        ERESULT_NO_NOTIFICATION = 1,
        ERESULT_POPUP_FAILED = 2,
        ERESULT_POPUP_PROMOTION_USER_DENY = 3,
        ERESULT_POPUP_GENERAL_USER_DENY = 4,
        ERESULT_NOT_READY = 5,
    };

    MirelNotificationPopupManager();
    virtual ~MirelNotificationPopupManager();

    void SetNotificationType(int mask) { mask_ = mask; }
    MIResult FillGetNotificationForm(CMirelRespXmlBase* response);
    MIResult CheckNextNotification();
    eNotificationResult FindNextNotification(int type);
    bool CheckValidNotification(int type) const;
    static int IntFromString(const MIString& text);
    MIResult GoPromotionPage();
    int CurrentType() const { return currentType_; }

private:
    std::unique_ptr<CMirelRespXmlGetNotification> response_;
    int mask_ = 0;
    int currentType_ = 0;
};
