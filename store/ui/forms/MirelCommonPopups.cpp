#include "forms/MirelCommonPopups.h"

#include <cstdio>

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Label.h"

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
    return E_SUCCESS;
}

MIResult MirelWaitPopup::CreateWaitingLabel()
{
    Qel::Ui::Controls::Label* label = nullptr;
    MIREL_VIEW_TRY(AddLabelAt(Qel::Graphics::Rectangle(10, 112, content_.width - 20, 34),
                              MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WAITING_ING"), 34, &label));
    content_.height += 2 * (label->GetHeight() + 20);
    return E_SUCCESS;
}

bool MirelWaitPopup::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed)
{
    if (keyCode != Qel::Ui::KEY_BACK || !pressed) return false;
    // The form's ending closes this popup.
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->StopWaiting();
    return true;
}

// ---- error popup ----

namespace {

// The text of each code, by ranges of codes; the first range that holds the
// code gives its text. A code in no range shows the generic text.
struct ErrorText {
    int from, to;
    const char* id;
};

constexpr ErrorText kErrorTexts[] = {
    {3001, 3001, "IDS_DELMA_POP_EMAIL_ADDRESS_ALREADY_IN_USE"},
    {3002, 3002, "IDS_DELMA_POP_INVALID_EMAIL_ADDRESS"},
    {3005, 3006, "IDS_DELMA_POP_INVALID_EMAIL_ADDRESS"},
    {3011, 3011, "IDS_DELMA_POP_INVALID_EMAIL_ADDRESS"},
    {3003, 3004, "IDS_DELMA_POP_INVALID_PASSWORD"},
    {3007, 3007, "IDS_DELMA_POP_INVALID_PASSWORD"},
    {5300, 5300, "IDS_DELMA_POP_INVALID_PASSWORD"},
    {5511, 5511, "IDS_DELMA_POP_INVALID_PASSWORD"},
    {3008, 3008, "IDS_DELMA_POP_INVALID_DATE"},
    {3013, 3013, "IDS_DELMA_POP_THIS_ACCOUNT_CANNOT_BE_USED_IN_THIS_COUNTRY_USE_A_DIFFERENT_ACCOUNT_TO_SIGN_IN"},
    {4001, 4001, "IDS_DELMA_POP_THIS_COMMENT_CONTAINS_AT_LEAST_1_PROHIBITED_WORD"},
    {4002, 4002, "IDS_DELMA_POP_PRODUCT_DOES_NOT_EXIST_IN_THIS_STORE"},
    {4006, 4006, "IDS_DELMA_POP_APPLICATION_ALREADY_SAVED_IN_WISH_LIST"},
    {5001, 5001, "IDS_DELMA_POP_CREDIT_CARDS_COUNTRY_CODE_NOT_SUPPORTED_BY_THIS_STORE_PLEASE_USE_ANOTHER_CARD"},
    {5003, 5003, "IDS_DELMA_POP_ENTER_EXPIRY_DATE"},
    {5004, 5004, "IDS_DELMA_POP_CREDIT_CARD_NOT_RECOGNISED_PLEASE_CHECK_ENTERED_CARD_DETAILS_OR_USE_ANOTHER_ONE"},
    {5005, 5005, "IDS_DELMA_POP_INVALID_SECURITY_CODE"},
    {5016, 5016, "IDS_DELMA_POP_INVALID_SECURITY_CODE"},
    {5008, 5008, "IDS_DELMA_POP_INVALID_CARD_NUMBER"},
    {5513, 5513, "IDS_DELMA_POP_INVALID_CARD_NUMBER"},
    {5017, 5017, "IDS_DELMA_POP_INVALID_CREDIT_CARD"},
    {5400, 5400, "IDS_DELMA_POP_NOT_ENOUGH_BALANCE"},
    {5601, 5601, "IDS_DELMA_POP_NOT_ENOUGH_BALANCE"},
    {5500, 5500, "IDS_DELMA_POP_INVALID_USER_ID"},
    {5510, 5510, "IDS_DELMA_POP_FAILED_TO_REGISTER_PREPAID_CARD"},
    {5512, 5512, "IDS_DELMA_POP_FAILED_TO_REGISTER_PREPAID_CARD"},
    {5514, 5514, "IDS_DELMA_POP_INVALID_VALUE"},
    {5515, 5515, "IDS_DELMA_POP_CARD_NUMBER_ALREADY_REGISTERED"},
    {5521, 5521, "IDS_DELMA_POP_NOT_ENOUGH_BALANCE_ON_CARD_REGISTER_NEW_PREPAID_CARD"},
    {5522, 5522, "IDS_DELMA_POP_PREPAID_CARD_ERROR"},
    {5800, 5800, "IDS_DELMA_POP_PAYMENT_ERROR_OCCURRED"},
    {5801, 5801, "IDS_DELMA_POP_SERVICE_PROVIDER_SELECTION_ERROR_OCCURRED"},
    {5802, 5802, "IDS_DELMA_POP_INVALID_RESIDENT_REGISTRATION_NUMBER"},
    {5803, 5803, "NW_INCORRECT_VERIFICATION_CODE"},
    {5804, 5804, "IDS_DELMA_POP_TRANSACTION_CANCELLED_TIMED_OUT"},
    {5805, 5805, "IDS_DELMA_POP_AGE_LIMIT_ERROR_YOU_MUST_BE_AN_ADULT_TO_USE_TELEDIT_SERVICE"},
    {6001, 6001, "IDS_DELMA_POP_PURCHASE_FAILED_TRY_LATER"},
    {6003, 6003, "IDS_DELMA_POP_ALREADY_PURCHASED"},
    {7001, 7001, "IDS_DELMA_POP_INVALID_VOUCHER_CODE"},
    {7003, 7005, "IDS_DELMA_POP_INVALID_VOUCHER_CODE"},
    {7002, 7002, "IDS_DELMA_POP_VOUCHER_EXPIRED"},
    {7006, 7006, "IDS_DELMA_HEADER_USED_VOUCHER"},
    {8000, 8000, "IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_SUPPORTED_BY_YOUR_DEVICE"},
    {8001, 8001, "IDS_DELMA_POP_INCOMPATIBLE_OS_UPDATE_FIRMWARE_TO_DOWNLOAD_APPLICATION"},
    {0xFF01, 0xFF03, "IDS_DELMA_POP_NETWORK_UNAVAILABLE"},
    {0xFF06, 0xFF06, "IDS_DELMA_POP_NETWORK_UNAVAILABLE"},
    {0xFF04, 0xFF04, "IDS_DELMA_POP_INTERNAL_ERROR"},
    {0xFF07, 0xFF0B, "IDS_DELMA_POP_INTERNAL_ERROR"},
    {0xFF0F, 0xFF0F, "IDS_DELMA_POP_INTERNAL_ERROR"},
    {0xFF17, 0xFF17, "IDS_DELMA_POP_INTERNAL_ERROR"},
    {0xFF05, 0xFF05, "IDS_DELMA_POP_NO_SIM_UNABLE_TO_LAUNCH_APPLICATION"},
    {0xFF0C, 0xFF0C, "IDS_DELMA_POP_MAXIMUM_NUMBER_OF_APPLICATIONS_REACHED_UNINSTALL_SOME_APPLICATIONS_AND_TRY_AGAIN"},
    {0xFF0D, 0xFF0D, "IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_WIDGET_MAXIMUM_NUMBER_OF_WIDGETS_REACHED"},
    {0xFF0E, 0xFF0E, "IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS"},
    {0xFF10, 0xFF10, "IDS_DELMA_POP_INSTALLATION_FAILED_TRY_LATER"},
    {0xFF12, 0xFF12, "IDS_DELMA_POP_READ_AND_ACCEPT_ALL_TERMS_TO_PROCEED"},
    {0xFF13, 0xFF13, "IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_ENOUGH_MEMORY_MSG"},
    {0xFF14, 0xFF14,
     "IDS_DELMA_POP_UNABLE_TO_DOWNLOAD_APPLICATION_NOT_ENOUGH_SPACE_IN_MEMORY_CARD_DELETE_SOME_ITEMS_AND_TRY_AGAIN"},
    {0xFF15, 0xFF15, "IDS_DELMA_POP_AT_LEAST_PDMB_IS_REQUIRED_TO_RUN_MSG"},
    {0xFF18, 0xFF18, "IDS_DELMA_POP_WRITE_YOUR_COMMENT"},
    {0xFF19, 0xFF19, "IDS_DELMA_POP_UNABLE_TO_ADD_COMMENT_GIVE_RATING_AND_INPUT_COMMENT"},
    // A payment that may have been taken but was not confirmed.
    {0xFF1B, 0xFF1B, "IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG"},
    {0xFF1D, 0xFF1D, ""},  // its openers always supply the text
    {0xFF1E, 0xFF1E, "IDS_DELMA_POP_NETWORK_ERROR_OCCURRED_TRY_LATER"},
    {0xFF1F, 0xFF1F, "IDS_DELMA_POP_SERVER_ERROR_OCCURRED_TRY_LATER"},
    {0xFF20, 0xFF20, "IDS_DELMA_POP_AUTHENTICATION_FAILED"},
    {0xFF21, 0xFF21, "IDS_DELMA_POP_ENTER_CVC_CODE"},
    {0xFF28, 0xFF28, "IDS_DELMA_POP_UNABLE_TO_VERIFY_NAME_CHECK_INPUT_AND_TRY_AGAIN"},
    {0xFF29, 0xFF29, "IDS_DELMA_POP_DOWNLOAD_FAILED_TRY_LATER"},
    {0xFF2A, 0xFF2A, "IDS_DELMA_POP_DOWNLOAD_SERVICE_LINK_BUSY"},
    {0xFF2B, 0xFF2B, "IDS_DELMA_POP_STORE_DID_NOT_ANSWER"},
    {0xFF2C, 0xFF2C, "IDS_DELMA_POP_STORE_DID_NOT_CONFIRM"},
    {0xFF2D, 0xFF2D, "IDS_DELMA_POP_NOT_ENOUGH_STORAGE"},
    {0xFF2E, 0xFF2E, "IDS_DELMA_POP_NOT_ENOUGH_STORAGE_FOR_ANSWER"},
    {0xFF2F, 0xFF2F, "IDS_DELMA_POP_STOPPED_WAITING"},
    {0xFF30, 0xFF30, "IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE"},
    {5001, 5100, "IDS_DELMA_HEADER_CREDIT_CARD_ERROR"},
};

}  // namespace

MIString MirelErrorPopup::ErrorMessageByCode(int code)
{
    const char* id = "IDS_DELMA_POP_SERVICE_UNAVAILABLE";
    for (const ErrorText& entry : kErrorTexts)
        if (code >= entry.from && code <= entry.to) {
            id = entry.id;
            break;
        }
    if (*id == '\0') return MIString();
    MIString text = MirelViewUtil::LocalizedString(id);
    if (code == 3008) {
        text += MIString("  (") + MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DATE_OF_BIRTH") + MIString(")");
    } else if (code == 0xFF15) {
        MIString formatted;
        if (!IsFailed(formatted.Format(255, text.GetPointer(), 10))) text = formatted;
    }
    return text;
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
