#pragma once
// One notice of a getNotification reply: its id, type, header and text, the
// images and product set it names, and the events and addresses of its two
// buttons. Created and owned by its list response; main thread; copies are
// deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlGetNotificationElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlGetNotificationElement() = default;
    CMirelRespXmlGetNotificationElement(const CMirelRespXmlGetNotificationElement& other) = default;
    ~CMirelRespXmlGetNotificationElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetNotificationId(const MIString& v) { notificationId_ = v; }
    void SetNotificationType(const MIString& v) { notificationType_ = v; }
    void SetNotificationHeaderVal(const MIString& v) { notificationHeaderVal_ = v; }
    void SetNotificationVal(const MIString& v) { notificationVal_ = v; }
    void SetSystemCheckImgUrl(const MIString& v) { systemCheckImgUrl_ = v; }
    void SetProductSetId(const MIString& v) { productSetId_ = v; }
    void SetPromotionImgUrl(const MIString& v) { promotionImgUrl_ = v; }
    void SetPromotionType(const MIString& v) { promotionType_ = v; }
    void SetEventType(const MIString& v) { eventType_ = v; }
    void SetYesOkEvent(const MIString& v) { yesOkEvent_ = v; }
    void SetNoEvent(const MIString& v) { noEvent_ = v; }
    void SetYesUrl(const MIString& v) { yesUrl_ = v; }
    void SetNoUrl(const MIString& v) { noUrl_ = v; }

    MIString GetNotificationId() const { return notificationId_; }
    MIString GetNotificationType() const { return notificationType_; }
    MIString GetNotificationHeaderVal() const { return notificationHeaderVal_; }
    MIString GetNotificationVal() const { return notificationVal_; }
    MIString GetSystemCheckImgUrl() const { return systemCheckImgUrl_; }
    MIString GetProductSetId() const { return productSetId_; }
    MIString GetPromotionImgUrl() const { return promotionImgUrl_; }
    MIString GetPromotionType() const { return promotionType_; }
    MIString GetEventType() const { return eventType_; }
    MIString GetYesOkEvent() const { return yesOkEvent_; }
    MIString GetNoEvent() const { return noEvent_; }
    MIString GetYesUrl() const { return yesUrl_; }
    MIString GetNoUrl() const { return noUrl_; }

private:
    MIString notificationId_;
    MIString notificationType_;
    MIString notificationHeaderVal_;
    MIString notificationVal_;
    MIString systemCheckImgUrl_;
    MIString productSetId_;
    MIString promotionImgUrl_;
    MIString promotionType_;
    MIString eventType_;
    MIString yesOkEvent_;
    MIString noEvent_;
    MIString yesUrl_;
    MIString noUrl_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
