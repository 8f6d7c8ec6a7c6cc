/*
 * Walks through the notification types 1 to 4 and opens a popup for the next one that is present
 * in the stored answer, allowed by the mask and not declined by the user. SetNotificationType and
 * FillGetNotificationForm supply the mask and the answer, in that order, since the latter starts
 * the search at once. Each further CheckNextNotification resumes after the last type tried, and
 * GoPromotionPage reads the same stored answer.
 */
#include "widget/MirelNotificationPopupManager.h"

#include "response/CMirelRespXmlGetNotification.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"

#include "Qel/Base/Integer.h"

using Element = CMirelRespXmlGetNotificationElement;

// Defined here and not in the header, where the response class is only declared: unique_ptr needs
// the complete type to delete it.
MirelNotificationPopupManager::MirelNotificationPopupManager() = default;
MirelNotificationPopupManager::~MirelNotificationPopupManager() = default;

int MirelNotificationPopupManager::IntFromString(const MIString& text)
{
    int value = 0;
    // Text that is no number becomes 0, which matches none of the types 1 to 4.
    if (IsFailed(Qel::Base::Integer::Parse(text, value))) return 0;
    return value;
}

bool MirelNotificationPopupManager::CheckValidNotification(int type) const
{
    if (type < 1 || type > 4) return false;
    // Type 1 tests bit 3 and type 4 tests bit 0. A mask of 9 (binary 1001) therefore allows types
    // 1 and 4 only.
    return (mask_ & (1 << (4 - type))) != 0;
}

MIResult MirelNotificationPopupManager::FillGetNotificationForm(CMirelRespXmlBase* response)
{
    auto* notifications = dynamic_cast<CMirelRespXmlGetNotification*>(response);
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (notifications == nullptr || util == nullptr || util->Config() == nullptr ||
        MirelViewManager::Existing() == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    // The answer is copied, so the caller's object is not kept. currentType_ is not reset: a later
    // answer is searched only from the type after the last one tried.
    response_.reset(new CMirelRespXmlGetNotification(*notifications));
    CheckNextNotification();
    return E_SUCCESS;
}

MIResult MirelNotificationPopupManager::CheckNextNotification()
{
    while (currentType_ <= 3) {
        // The type advances before the search, so a type is not tried twice. Every outcome but
        // shown or failed moves on to the next type; without a stored answer the loop would use up
        // all four, so the answer has to be there first.
        ++currentType_;
        eNotificationResult outcome = FindNextNotification(currentType_);
        if (outcome == ERESULT_POPUP_SHOWN) return E_SUCCESS;
        if (outcome == ERESULT_POPUP_FAILED) return E_FAILURE;
    }
    return E_SUCCESS;
}

MirelNotificationPopupManager::eNotificationResult MirelNotificationPopupManager::FindNextNotification(int type)
{
    const Qel::Base::Collection::ArrayList* list = response_ ? response_->GetList() : nullptr;
    if (list == nullptr) return ERESULT_NOT_READY;
    const Element* found = nullptr;
    // The first entry of the wanted type is taken; the search stops there even if more follow.
    for (int i = 0; i < list->GetCount() && found == nullptr; ++i) {
        const auto* element = dynamic_cast<const Element*>(list->GetAt(i));
        if (element != nullptr && IntFromString(element->GetNotificationType()) == type) found = element;
    }
    if (found == nullptr || !CheckValidNotification(type)) return ERESULT_NO_NOTIFICATION;
    MIString id = found->GetNotificationId();
    // When called from CheckNextNotification, currentType_ already equals type. The user's choice
    // is looked up by notification id, and only for types 3 and 4.
    if (currentType_ == 4 && !MirelViewUtil::CheckShowNotiPopup(4, id)) return ERESULT_POPUP_PROMOTION_USER_DENY;
    if (currentType_ == 3 && !MirelViewUtil::CheckShowNotiPopup(3, id)) return ERESULT_POPUP_GENERAL_USER_DENY;
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return ERESULT_NOT_READY;

    MirelViewParam params;
    params.AddParam(MIREL_PARAM_NOTI_TYPE, type);
    if (type == 3 || type == 4) params.AddParam(MIREL_PARAM_NOTI_ID, id);
    params.AddParam(MIREL_PARAM_NOTI_HEADER, found->GetNotificationHeaderVal());
    params.AddParam(MIREL_PARAM_NOTI_VALUE, found->GetNotificationVal());
    params.AddParam(MIREL_PARAM_NOTI_IMAGE_URL, type == 4 ? found->GetPromotionImgUrl() : found->GetSystemCheckImgUrl());
    int eventType = IntFromString(found->GetEventType());
    params.AddParam(MIREL_PARAM_NOTI_EVENT_TYPE, eventType);
    params.AddParam(MIREL_PARAM_NOTI_YES_EVENT, IntFromString(found->GetYesOkEvent()));
    // The event for a "no" answer is passed only with event type 2; for other event types the
    // parameter is absent.
    if (eventType == 2) params.AddParam(MIREL_PARAM_NOTI_NO_EVENT, IntFromString(found->GetNoEvent()));
    return IsFailed(manager->OpenPopup(MIREL_POPUP_NOTIFICATION, &params)) ? ERESULT_POPUP_FAILED : ERESULT_POPUP_SHOWN;
}

MIResult MirelNotificationPopupManager::GoPromotionPage()
{
    const Qel::Base::Collection::ArrayList* list = response_ ? response_->GetList() : nullptr;
    if (list == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    MIString setId;
    int promotionType = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* element = dynamic_cast<const Element*>(list->GetAt(i));
        if (element == nullptr || IntFromString(element->GetNotificationType()) != 4) continue;
        setId = element->GetProductSetId();
        promotionType = IntFromString(element->GetPromotionType());
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    MirelViewParam params;
    // The same id is passed as a product id for promotion type 1 and as a product set id for type
    // 2. Any other value, including the 0 left when there is no promotion, opens nothing and still
    // returns success.
    if (promotionType == 1) {
        params.AddParam(MIREL_PARAM_PRODUCT_ID, setId);
        manager->StackForm(MIREL_FORM_PRODUCT_DETAIL, &params);
    } else if (promotionType == 2) {
        params.AddParam(MIREL_PARAM_PRODUCT_SET_ID, setId);
        manager->StackForm(MIREL_FORM_PRODUCT_SET_LIST, &params);
    }
    return E_SUCCESS;
}
