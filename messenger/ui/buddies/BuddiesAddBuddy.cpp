/*
 * Takes a country and a phone number, sends them to the server as an add-buddy request and turns
 * the reply into a stored buddy or a warning. The path is StartAdd, SendAddBuddy, OnReceiveNetN,
 * then OnAddReply, which may start again when the user chooses to retry. __pAwaitedAdd marks the
 * one request the screen still waits for; Back clears it, and a success that comes later is stored
 * without a popup. The calling code lives in LaunchRegistration::pNumber, shared with the country
 * screen, and the typed number in the static AddBuddyNumber, so both outlast a single form.
 */
#include "BuddiesAddBuddy.h"

#include <memory>
#include <string>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyServerInfoBean.h"
#include "ContactBeans.h"
#include "DbManager.h"
#include "ErrorCode.h"
#include "InitConst.h"
#include "LaunchRegistration.h"
#include "LaunchSelectCountry.h"
#include "MissedPictures.h"
#include "MypageDataManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

String BuddiesAddBuddy::AddBuddyNumber;
String BuddiesAddBuddy::AddBuddyName;

namespace {

const Color kBackground(44, 115, 147);
const char* const kLongCountry = "Democratic Republic of the Congo(+243)";

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }

// A modal box with one OK button; true when it was closed with OK.
bool ShowBox(const char* titleKey, const String& text) {
    MessageBox box;
    if (box.Construct(Text(titleKey), text, MSGBOX_STYLE_OK, 0) != E_SUCCESS) return false;
    int answer = 0;
    box.ShowAndWait(answer);
    return answer == MSGBOX_RESULT_OK;
}

// A reply that came but cannot be used: an HTTP status the add does not
// expect, a body that is not its answer. One larger than the add takes in
// was never read: whether the buddy was added is not known.
bool ServerAnswered(int status) {
    // OnAddReply deals with 200, 204, 400 and 500 before it asks this, so here a 404 or 503 counts
    // as answered. Other values outside 100 to 599 are left to ErrorCode, which can offer a retry.
    return (status >= 100 && status <= 599) || status == static_cast<int>(E_INVALID_CONTENT);
}

// Fault codes that get the same "not a user" text as a 204 reply. The match is on the whole code,
// so a new one must be listed here or FaultWarning shows it as a bare network error.
bool IsNotUserCode(const String& code) {
    for (const char* c : {"KCV-25001", "KCV-25002", "KCV-25003", "KCV-25051", "KCV-25052", "KCV-25901"})
        if (code == String(c)) return true;
    return false;
}

}  // namespace

bool BuddiesAddBuddy::Initialize() {
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    SetName(String("BuddiesAddBuddy"));
    SetOrientationType();
    return true;
}

result BuddiesAddBuddy::OnInitializing() {
    SetHeaderStyle(HEADER_ADD_BUDDY, String());
    SetFooterStyle(9);
    // Item 0 stays off until OnTextValueChanged sees NUMBER_MIN characters in the field.
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, false);
    // The number is static and may still hold the one from an earlier visit, which
    // OnActionPerformed would send if the field were empty.
    AddBuddyNumber.Clear();
    const Rectangle area = GetClientRect();
    __pBackground = new Label();
    __pBackground->Construct(Rectangle(0, 0, area.width, area.height), String());
    __pBackground->SetBackgroundColor(kBackground);
    AddControl(*__pBackground);
    // Added after the background label, so the panel and the fields in it are drawn over it.
    __pPanel = new ScrollPanel();
    __pPanel->Construct(Rectangle(0, 0, area.width, area.height));
    AddControl(*__pPanel);
    __pCountry = new Button();
    __pCountry->Construct(Rectangle(5, 20, area.width - 10, 60), Text("IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY"));
    __pCountry->SetName(String("IDC_COUNTRY"));
    __pCountry->SetColor(BUTTON_STATUS_NORMAL, Color(226, 226, 226));
    __pCountry->SetColor(BUTTON_STATUS_HIGHLIGHTED, Color(184, 184, 184));
    __pCountry->SetActionId(ACTION_COUNTRY);
    __pCountry->AddActionEventListener(*this);
    __pPanel->AddControl(*__pCountry);
    __pNumber = new EditField();
    __pNumber->Construct(Rectangle(5, 90, area.width - 10, 60), EDIT_FIELD_STYLE_PHONE_NUMBER, INPUT_STYLE_OVERLAY,
                         false, NUMBER_LIMIT, GROUP_STYLE_SINGLE);
    __pNumber->SetName(String("IDC_NUMBER"));
    __pNumber->SetGuideText(Text("IDS_BUDDY_PHONE_NUMBER"));
    __pNumber->SetClearButtonEnabled(true);
    __pNumber->SetInputModeCategory(Qel::Ui::Controls::EDIT_INPUTMODE_NUMERIC, true);
    __pNumber->SetOverlayKeypadCommandButtonVisible(false);
    __pNumber->AddTextEventListener(*this);
    __pNumber->AddActionEventListener(*this);
    __pPanel->AddControl(*__pNumber);
    __keypadButtons.Attach(*this, *__pPanel, *__pNumber, "IDC_KEYPAD_");
    // The SIM's country presets the calling code.
    if (InitConst::MCC != 0) {
        LaunchRegistration::pState = String();
        LaunchRegistration::pNumber = String();
        __pCountry->SetText(LaunchRegistration::FullCountryName(String(std::to_string(InitConst::MCC).c_str())));
    } else {
        // Cleared in both branches: a calling code left by an earlier visit would otherwise be put
        // before the new number by ComposedNumber.
        LaunchRegistration::pNumber = String();
    }
    ShowCountry(__pCountry->GetText());
    __pNumber->ShowKeypad();
    return E_SUCCESS;
}

result BuddiesAddBuddy::OnTerminating() {
    AnimationPopupStop_Setting(false);
    return E_SUCCESS;
}

// Sets only the text size, not the text: the longest country name gets 28 to fit the button,
// others 30.
void BuddiesAddBuddy::ShowCountry(const String& text) {
    if (__pCountry) __pCountry->SetTextSize(text == String(kLongCountry) ? 28 : 30);
}

void BuddiesAddBuddy::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    SetOrientationType();
    // A reference, so removing the plus below changes the shared value itself. "+82" becomes "82",
    // which FullCountryName looks up and to which ComposedNumber later adds exactly one plus. With
    // an empty code the button keeps the text it had.
    String& code = LaunchRegistration::pNumber;
    String text;
    if (!code.IsEmpty()) {
        if (code.StartsWith(String("+"))) code.Remove(0, 1);
        text = LaunchRegistration::FullCountryName(code);
        if (__pCountry) __pCountry->SetText(text);
    }
    ShowCountry(text);
    Draw();
}

void BuddiesAddBuddy::OnTextValueChanged(const Qel::Ui::Control&) {
    if (__pNumber == nullptr) return;
    const bool enough = __pNumber->GetTextLength() >= NUMBER_MIN;
    if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, enough);
    // A number cut back below the minimum is not copied, so the static keeps the last long enough
    // one; OnActionPerformed reads the field again before it sends.
    if (enough) AddBuddyNumber = __pNumber->GetText();
    RequestRedraw(true);
}

void BuddiesAddBuddy::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_ADD) {
        if (__pNumber && __pNumber->GetTextLength() > 0) AddBuddyNumber = __pNumber->GetText();
        StartAdd();
    } else if (actionId == ACTION_COUNTRY) {
        PushForm(new LaunchSelectCountry());
    }
    // The base class gets every action too, including the two handled above.
    BuddiesBase::OnActionPerformed(source, actionId);
}

void BuddiesAddBuddy::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    __bLandscape = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    Place();
    Draw();
}

void BuddiesAddBuddy::Place() {
    // The header's room goes to the fields in landscape (hiding the bar
    // alone left the client area where it was).
    if (GetHeader() && IsActionBarVisible(FORM_ACTION_BAR_HEADER) == __bLandscape)
        SetActionBarsVisible(FORM_ACTION_BAR_HEADER, !__bLandscape);
    const Rectangle area = GetClientRect();
    if (__pBackground) __pBackground->SetBounds(Rectangle(0, 0, area.width, area.height));
    if (__pPanel) __pPanel->SetBounds(Rectangle(0, 0, area.width, area.height));
    // Closer together in landscape: Add and Cancel fit below the number,
    // above the keypad.
    if (__pCountry) __pCountry->SetBounds(Rectangle(5, __bLandscape ? 8 : 20, area.width - 10, __bLandscape ? 52 : 60));
    // In landscape the button spans 8 to 60 and the field 66 to 122; in portrait they span 20 to
    // 80 and 90 to 150. The keypad buttons are placed last, once the field they are attached to
    // has its new bounds.
    if (__pNumber) __pNumber->SetBounds(Rectangle(5, __bLandscape ? 66 : 90, area.width - 10, __bLandscape ? 56 : 60));
    __keypadButtons.Place();
}

// With calling code "82" and typed "1012345678" this gives "+821012345678"; with no code the typed
// text goes out unchanged.
String BuddiesAddBuddy::ComposedNumber() {
    String number;
    if (!LaunchRegistration::pNumber.IsEmpty()) number = String("+") + LaunchRegistration::pNumber;
    return number + AddBuddyNumber;
}

void BuddiesAddBuddy::StartAdd() {
    AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
    SendAddBuddy();
}

void BuddiesAddBuddy::OnProcessingBack() {
    // With no add under way there is nothing to end. Otherwise only the wait stops: the request is
    // not cancelled, and its reply then fails the pointer test in OnReceiveNetN and takes the
    // quiet branch there.
    if (__pAwaitedAdd == nullptr) return;
    QMRSystemUtil::WriteLog("[INFO] The add-buddy wait ended by Back");
    __pAwaitedAdd = nullptr;
    AnimationPopupStop_Setting(true);
}

void BuddiesAddBuddy::SendAddBuddy() {
    // The argument list is a name followed by its value: "address", then a map whose own "address"
    // entry holds the full number.
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(2);
    list->Add(new String("address"));
    auto* entry = new Qel::Base::Collection::HashMap();
    entry->Construct(16, 0.75f);
    entry->Add(new String("address"), new String(ComposedNumber()));
    list->Add(entry);
    auto* bean = new AddBuddyBean();
    // Set before the call, so that the reply is recognised however early it arrives.
    __pAwaitedAdd = bean;
    if (SMSNetwork::AddBuddy(this, bean, REQUEST_ADD, list) != E_SUCCESS) {
        // Nothing will answer: the same as a reply that never got through.
        auto* failed = new AddBuddyBean();
        failed->httpStatus = ResultBean::NOT_SUBMITTED;
        // The substitute bean becomes the awaited one, or OnReceiveNetN would take it for an
        // abandoned request and leave the waiting popup up with no error shown.
        __pAwaitedAdd = failed;
        OnReceiveNetN(REQUEST_ADD, failed);
    }
}

void BuddiesAddBuddy::OnReceiveNetN(long requestId, ResultBean* bean) {
    // Takes ownership first, so the bean is freed on every path, including replies with another
    // request id.
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (requestId == REQUEST_ADD) {
        // Compares the bean's address, not the request id, since each add uses REQUEST_ADD and a
        // retry must not be confused with an add given up by Back. The mark is cleared before
        // OnAddReply because that may start a new add and set it again.
        if (bean == __pAwaitedAdd) {
            __pAwaitedAdd = nullptr;
            OnAddReply(bean);
        } else if (auto* added = dynamic_cast<AddBuddyBean*>(bean); added && bean->httpStatus == 200) {
            StoreBuddy(*added);   // no longer waited for: the server has him all the same
            BuddiesView::checkMoveTab = 1;
        }
    }
}

void BuddiesAddBuddy::OnAddReply(ResultBean* bean) {
    const int status = bean->httpStatus;
    if (status == 200) {
        BuddiesView::checkMoveTab = 1;
        auto* added = dynamic_cast<AddBuddyBean*>(bean);
        if (added == nullptr) return;
        // Must come before NormalOperationPopup, which shows the name and number set here.
        StoreBuddy(*added);
        AnimationPopupStop_Setting(true);
        String path;
        if (added->imgstatus == String("1") && Store() && MypageDataManager::ProfileImagePath(added->buddy, path)) {
            // Nobody waits for the picture: the add is told now.
            Store()->SetBuddyProfilePath(added->buddy, added->buddy);
            MissedPictures::Fetch(added->buddy);
        } else if (added->imgstatus == String("2") && Store()) {
            // Status "2" empties the stored picture path; any other value, or a failed
            // ProfileImagePath, leaves the store's path alone.
            Store()->SetBuddyProfilePath(added->buddy, String());
        }
        // The last step, as OK pops this form; no member is used after it.
        NormalOperationPopup();
        return;
    }
    AnimationPopupStop_Setting(true);
    if (status == 204) {
        WarningPopup(QMRSystemUtil::GetFormattedStr("IDS_PARLO_NOT_USER", 100, AddBuddyNumber.GetPointer()));
    } else if (status == 400 || status == 500) {
        if (!bean->faultCode.IsEmpty()) QMRSystemUtil::WriteLog("serverFailtCode = %ls", bean->faultCode.GetPointer());
        WarningPopup(FaultWarning(bean->faultCode));
    } else if (ServerAnswered(status)) {
        // The server answered, but not with the add's answer.
        WarningPopup(Text("IDS_COM_POP_SERVER_ANSWER_UNUSABLE"));
    } else {
        int kind = 0;
        // True means the user wants another try, which sends the same AddBuddyNumber again from
        // the start, with a new bean.
        if (ErrorCode::ShowWriteError(static_cast<unsigned long>(status), true, kind)) StartAdd();
    }
}

// Codes that concern the number put it in the text: KCV-25005 gives the typed number, a space and
// the "already exists" message. An empty code counts as a server error, and an unlisted one is
// shown as it came so that it can be reported.
String BuddiesAddBuddy::FaultWarning(const String& code) {
    if (code.IsEmpty() || code == String("KCV-25900")) return Text("IDS_COM_POP_SERVER_ERROR");
    if (IsNotUserCode(code)) return QMRSystemUtil::GetFormattedStr("IDS_PARLO_NOT_USER", 100, AddBuddyNumber.GetPointer());
    if (code == String("KCV-25004")) return Text("IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF");
    if (code == String("KCV-25005")) return AddBuddyNumber + String(" ") + Text("IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES");
    if (code == String("KCV-25007")) return AddBuddyNumber + String(" ") + Text("IDS_IM_POP_ALREADY_BLOCKED");
    if (code == String("KCV-25008")) return Text("IDS_COMMON_INVALID_PHONE_NUMBER");
    return QMRSystemUtil::GetFormattedStr("IDS_COM_POP_NETWORK_ERROR_D", 25, code.GetPointer());
}

void BuddiesAddBuddy::StoreBuddy(const AddBuddyBean& added) {
    BuddyServerInfoBean* buddy = MypageDataManager::BuddyFromAddReply(added);
    AddBuddyName = buddy->name;
    // The server's form of the number replaces the typed one when it sends one, so the
    // confirmation shows that.
    if (!added.orgnum.IsEmpty()) AddBuddyNumber = added.orgnum;
    ArrayListBean list;
    list.Add(buddy);
    // A store failure is not the user's to act on: the server has the buddy.
    if (Store()) Store()->PutBuddies(&list);
}

void BuddiesAddBuddy::NormalOperationPopup() {
    const String text = QMRSystemUtil::GetFormattedStr("IDS_BUDDY_ADDED_TO_UNASSIGNED_GROUP", 200,
                                                       AddBuddyName.GetPointer(), AddBuddyNumber.GetPointer());
    // The form stays open when the box could not be built or closed without OK.
    if (ShowBox("IDS_COMMON_CONFIRM", text)) Pop(nullptr);
}

void BuddiesAddBuddy::WarningPopup(const String& text) { ShowBox("IDS_COMMON_WARNING", text); }
