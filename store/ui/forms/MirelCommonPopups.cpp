#include "forms/MirelCommonPopups.h"

#include <cstdio>

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

namespace {

// Reads an integer key into `out` when present; a present key that does not
// read fails.
result ReadOptionalInt(const MirelViewParam& params, int key, int& out)
{
    if (!params.HasParam(key)) return E_SUCCESS;
    return params.GetParam(key, out);
}

}  // namespace

// ---- wait popup ----

MIResult MirelWaitPopup::CreateDetail()
{
    content_.height = 112;
    return AddTextLabel(MirelViewUtil::LocalizedString("IDS_DELMA_POP_PROCESSING_ING"), 34, 40);
}

MIResult MirelWaitPopup::Load()
{
    SetShowRetrieving(true);
    return E_SUCCESS;
}

// ---- error popup ----

MIString MirelErrorPopup::ErrorMessageByCode(int code)
{
    const char* id = "IDS_DELMA_POP_UNABLE_TO_CONNECT_TO_SERVER_TRY_LATER";
    switch (code) {
    case 0: id = "IDS_DELMA_POP_INFORMATION"; break;
    case 3001: id = "IDS_DELMA_POP_EMAIL_ADDRESS_ALREADY_IN_USE"; break;
    case 3002: case 3005: case 3006: case 3011: id = "IDS_DELMA_POP_INVALID_EMAIL_ADDRESS"; break;
    case 3003: case 3004: case 3007: case 5300: case 5511: id = "IDS_DELMA_POP_INVALID_PASSWORD"; break;
    case 3013: id = "IDS_DELMA_POP_THIS_ACCOUNT_CANNOT_BE_USED_IN_THIS_COUNTRY_USE_A_DIFFERENT_ACCOUNT_TO_SIGN_IN"; break;
    case 4002: id = "IDS_DELMA_POP_PRODUCT_DOES_NOT_EXIST_IN_THIS_STORE"; break;
    case 4006: id = "IDS_DELMA_POP_APPLICATION_ALREADY_SAVED_IN_WISH_LIST"; break;
    case 5005: case 5016: id = "IDS_DELMA_POP_INVALID_SECURITY_CODE"; break;
    case 5008: case 5513: id = "IDS_DELMA_POP_INVALID_CARD_NUMBER"; break;
    case 5017: id = "IDS_DELMA_POP_INVALID_CREDIT_CARD"; break;
    default: break;
    }
    return MirelViewUtil::LocalizedString(id);
}

MIString MirelErrorPopup::MessageWithCode(const MIString& text, int code)
{
    if (code == 0) return text;
    char formatted[32];
    if (code < 0xFF00) std::snprintf(formatted, sizeof formatted, "%d", code);
    else std::snprintf(formatted, sizeof formatted, "0x%x", static_cast<unsigned>(code));
    return text + MIString("\n(") + MIString::FromUtf8(formatted) + MIString(")");
}

MIResult MirelErrorPopup::CreateDetail()
{
    content_.height = 10;
    int value = MIREL_RETURN_DEFAULT;
    int code = 0;
    MIREL_VIEW_TRY(ReadOptionalInt(ViewParam(), MIREL_PARAM_RETURN_VALUE, value));
    MIREL_VIEW_TRY(ReadOptionalInt(ViewParam(), MIREL_PARAM_ERROR_CODE, code));
    SetReturnValue(static_cast<MirelReturnValueId>(value));
    MIString message;
    if (IsFailed(ViewParam().GetParam(MIREL_PARAM_ERROR_TEXT, message))) message = ErrorMessageByCode(code);
    popupTitle_ = MirelViewUtil::LocalizedString(code == 0 ? "IDS_DELMA_BODY_INFORMATION" : "IDS_DELMA_BODY_ERROR");
    return AddTextLabel(MessageWithCode(message, code), 34, 10);
}

MIResult MirelErrorPopup::CreateButton()
{
    return AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"), ACTION_OK);
}

void MirelErrorPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_OK) CloseSelf();
}

// ---- notification popup ----

MIResult MirelNotificationPopup::CreateDetail()
{
    content_.height = 10;
    MIString header, text;
    ViewParam().GetParam(MIREL_PARAM_NOTI_HEADER, header);
    ViewParam().GetParam(MIREL_PARAM_NOTI_VALUE, text);
    popupTitle_ = header.IsEmpty() ? MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION") : header;
    return AddTextLabel(text.IsEmpty() ? MIString(" ") : text, 30, 10);
}

MIResult MirelNotificationPopup::CreateButton()
{
    return AddWideButton(MirelViewUtil::LocalizedString("IDS_DELMA_SK_OK"), ACTION_OK);
}

void MirelNotificationPopup::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_OK) CloseSelf();
}
