#include "profile/FormMyaccount.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "profile/AmbrelProfileManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;

namespace {

enum : long {
    RefreshScreen = 9680,
    RequestLoadMyProfile = 9984, ProgressingLoadMyProfile, FailureLoadMyProfile, SuccessLoadMyProfile,
    RequestUpdateMyProfile = 9988, ProgressingUpdateMyProfile, FailureUpdateMyProfile, SuccessUpdateMyProfile,
    RequestLoadSearchable = 9992, ProgressingLoadSearchable, FailureLoadSearchable, SuccessLoadSearchable,
    RequestUpdateSearchable = 9996, ProgressingUpdateSearchable, FailureUpdateSearchable, SuccessUpdateSearchable,
    RequestSendSyncMsg = 10008,
};
const wchar_t* const kItemTexts[] = {L"IDS_AMBR_BODY_LET_OTHERS_FIND_ME_USING_MY_EMAIL_ADDRESS_OR_PHONE_NUMBER",
                                     L"IDS_AMBR_BODY_YOUR_EMAIL_AND_PHONE_NUMBER_WILL_NEVER_BE_PUBLICLY_DISPLAYED"};
const wchar_t* const kItemPictures[] = {L"00_groupedlist_top_bg.9.png", L"00_groupedlist_top_press_bg.9.png",
                                        L"00_groupedlist_bottom_bg.9.png", L"00_groupedlist_bottom_press_bg.9.png"};

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

}  // namespace

FormMyaccount::FormMyaccount()
{
    Construct(String(L"IDF_FORMMYACCOUNT"));
    motion_ = std::make_unique<Qel::Uix::Motion>();
    if (!IsFailed(motion_->Construct(*this))) motion_->SetEnabled(Qel::Uix::MOTION_TYPE_SHAKE);
}


AmbrelProfileManager* FormMyaccount::Profile() const { return pApp ? pApp->GetProfileManager() : nullptr; }

bool FormMyaccount::IsBusy() const
{
    AmbrelProfileManager* profile = Profile();
    return profile && (profile->IsProgressingLoadMyProfile() || profile->IsProgressingLoadSearchable() ||
                       profile->IsProgressingUpdateMyProfile() || profile->IsProgressingUpdateSearchable());
}

result FormMyaccount::OnInitializing()
{
    SetBackgroundColor(Qel::Graphics::Color(255, 255, 255));
    LoadMyProfileAndPrivacyUIData();
    InitializeLayout();
    CreateListView();
    AmbrelProfileManager* profile = Profile();
    long first = 0;
    if (profile) {
        if (profile->IsMyProfileLoadNeeded()) first = RequestLoadMyProfile;
        else if (profile->IsSearchableLoadNeeded()) first = RequestLoadSearchable;
        else if (profile->IsProgressingLoadMyProfile()) first = ProgressingLoadMyProfile;
        else if (profile->IsProgressingLoadSearchable()) first = ProgressingLoadSearchable;
        else if (profile->IsProgressingUpdateMyProfile()) first = ProgressingUpdateMyProfile;
        else if (profile->IsProgressingUpdateSearchable()) first = ProgressingUpdateSearchable;
    }
    if (first) SendUserEvent(first, nullptr);
    else OnHandleRefreshScreen();
    return E_SUCCESS;
}

FormMyaccount::~FormMyaccount()
{
    for (auto& text : texts_) text->RemoveAll(true);
}

result FormMyaccount::OnTerminating()
{
    for (auto& bitmap : itemBitmaps_) bitmap.reset();
    return E_SUCCESS;
}

result FormMyaccount::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Nimbo::Util::GetStringRes(String(L"IDS_AMBR_HEADER_PROFILE_AND_PRIVACY")),
                                         String(L""));
}

result FormMyaccount::_InitalizeFooter() { return FormHelper::SetFormFooter(this, this, 3, FormHelper::TAB_NONE); }

void FormMyaccount::LoadMyProfileAndPrivacyUIData()
{
    AmbrelProfileManager* profile = Profile();
    if (profile == nullptr || pApp == nullptr) return;
    profile->GetMyUserName(keptName_);
    keptName_.Trim();
    keptEmail_ = Trimmed(profile->GetMyEmail());
    if (keptEmail_.IsEmpty()) pApp->GetNorwendAccountLoginId(keptEmail_);
    keptPhone_ = Trimmed(profile->GetMyPhoneNumber());
    if (keptPhone_.IsEmpty()) pApp->GetDevicePhoneNumber(keptPhone_);
    searchable_ = profile->GetSearchable();
    bool first = false;
    if (!IsFailed(pApp->IsFirstLaunching(first)) && first && !searchable_) searchable_ = true;
    presentedSearchable_ = searchable_;
}

void FormMyaccount::CreateListView()
{
    auto* panel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_PROFILE"), false));
    name_ = dynamic_cast<EditField*>(GetControl(String(L"IDC_USERNAME"), true));
    email_ = dynamic_cast<EditField*>(GetControl(String(L"IDC_EMAIL"), true));
    phone_ = dynamic_cast<EditField*>(GetControl(String(L"IDC_PHONENUMBER"), true));
    privacy_ = dynamic_cast<ListView*>(GetControl(String(L"IDC_LIST_PRIVACY"), true));
    if (!panel || !name_ || !email_ || !phone_ || !privacy_) {
        name_ = email_ = phone_ = nullptr;
        privacy_ = nullptr;
        return;
    }
    panel->SetBackgroundColor(Qel::Graphics::Color(255, 255, 255));
    for (EditField* field : {name_, email_, phone_}) {
        field->AddActionEventListener(*this);
        field->AddTextEventListener(*this);
        field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, Nimbo::Util::GetStringRes(String(L"IDS_COM_SK_OK")),
                                             kActionKeypadOk);
        field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                             Nimbo::Util::GetStringRes(String(L"IDS_COM_SK_CANCEL")), kActionKeypadCancel);
        field->SetOverlayKeypadCommandButtonVisible(true);
        field->SetTextColor(EDIT_TEXT_COLOR_NORMAL, Qel::Graphics::Color(20, 19, 119));
        field->SetTextColor(EDIT_TEXT_COLOR_LINK, Qel::Graphics::Color(144, 148, 159, 60));
    }
    email_->SetInputModeCategory(2, false);
    privacy_->SetItemProvider(*this);
    privacy_->AddListViewItemEventListener(*this);
}

int FormMyaccount::ItemHeight(int index, int textWidth)
{
    return index == 0 ? (textWidth > 740 ? 114 : 84) : (textWidth > 864 ? 102 : 76);
}

ListItemBase* FormMyaccount::CreateItem(int index, int)
{
    if (index < 0 || index > 1) return nullptr;
    FormMain* main = MainForm();
    const Qel::Graphics::Font* font = main ? main->GetFont(24) : nullptr;
    const bool busy = IsBusy();
    // The note under the switch and a busy row in a quieter grey that still
    // reads on the row (contrast 4.5).
    const Qel::Graphics::Color quiet(112, 112, 112);
    Qel::Graphics::Color colour = busy || index == 1 ? quiet : Qel::Graphics::Color(17, 17, 17);
    String text = Nimbo::Util::GetStringRes(String(kItemTexts[index]));
    Qel::Graphics::Dimension extent;
    if (font) font->GetTextExtent(text, text.GetLength(), extent);
    const int height = ItemHeight(index, extent.width);
    const Qel::Graphics::Dimension box(index == 0 ? 370 : 432, height - (index == 0 ? 24 : 24));
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(456, height), index == 0 ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    for (int s = 0; s < 2; ++s) {
        itemBitmaps_[index * 2 + s].reset(images->GetNinePatchedBitmapN(String(kItemPictures[index * 2 + s]),
                                                                        Qel::Graphics::Dimension(456, height)));
        if (itemBitmaps_[index * 2 + s])
            item->SetBackgroundBitmap(*itemBitmaps_[index * 2 + s],
                                      s == 0 ? LIST_ITEM_DRAWING_STATUS_NORMAL : LIST_ITEM_DRAWING_STATUS_PRESSED);
    }
    // The item draws the text it is given, so the text lives with the form.
    texts_.push_back(std::make_unique<Qel::Graphics::EnrichedText>());
    Qel::Graphics::EnrichedText& rich = *texts_.back();
    if (!IsFailed(rich.Construct(box)) && font) {
        rich.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_LEFT);
        rich.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_TOP);
        rich.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
        rich.SetTextAbbreviationEnabled(true);
        auto* element = new Qel::Graphics::TextElement();
        if (!IsFailed(element->Construct(text))) {
            element->SetFont(*font);
            element->SetTextColor(colour);
            rich.Add(*element);
            item->AddElement(Qel::Graphics::Rectangle(12, index == 0 ? 20 : 14, box.width, box.height), 501, rich);
        } else {
            delete element;
        }
    }
    privacy_->SetItemEnabled(index, !busy);
    if (index == 0) privacy_->SetItemChecked(0, searchable_);
    return item;
}

bool FormMyaccount::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void FormMyaccount::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    AmbrelProfileManager* profile = Profile();
    if (index != 0 || privacy_ == nullptr || (profile && profile->IsProgressingLoadOrUpdateMyProfileRelated())) return;
    searchable_ = privacy_->IsItemChecked(0);
}

void FormMyaccount::OnShakeDetected(Qel::Uix::MotionState state)
{
    AmbrelProfileManager* profile = Profile();
    if (state != Qel::Uix::MOTION_STATE_ENDED || profile == nullptr || pApp == nullptr ||
        profile->IsProgressingLoadOrUpdateMyProfileRelated())
        return;
    profile->SetMyProfileLoadNeeded(true);
    profile->SetSearchableLoadNeeded(true);
    pApp->SendUserEvent(RequestLoadMyProfile, nullptr);
}

void FormMyaccount::OnTextValueChanged(const Qel::Ui::Control& source)
{
    if (&source != phone_ || pApp == nullptr) return;
    if (phone_->GetText() != pApp->GetDebugAccessCode()) return;
    pApp->SetDebugMode(!pApp->IsDebugMode());
    OnHandleActionIdCancel(source);
}

void FormMyaccount::OnHandleActionIdOk(const Qel::Ui::Control& source)
{
    AmbrelProfileManager* profile = Profile();
    auto* field = dynamic_cast<EditField*>(const_cast<Qel::Ui::Control*>(&source));
    if (field == nullptr) return;
    if (!(profile && profile->IsProgressingLoadOrUpdateMyProfileRelated())) {
        String text = Trimmed(field->GetText());
        if (field == name_) keptName_ = text;
        else if (field == email_) keptEmail_ = text;
        else if (field == phone_) keptPhone_ = text;
    }
    field->HideKeypad();
}

void FormMyaccount::OnHandleActionIdCancel(const Qel::Ui::Control& source)
{
    auto* field = dynamic_cast<EditField*>(const_cast<Qel::Ui::Control*>(&source));
    if (field == nullptr) return;
    if (field == name_) field->SetText(keptName_);
    else if (field == email_) field->SetText(keptEmail_);
    else if (field == phone_) field->SetText(keptPhone_);
    field->HideKeypad();
    field->Invalidate(false);
}

void FormMyaccount::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (pApp == nullptr) return;
    switch (actionId) {
    case kActionKeypadOk: OnHandleActionIdOk(source); break;
    case kActionKeypadCancel: OnHandleActionIdCancel(source); break;
    case kActionOk: OnBtnClickedOk(); break;
    case kActionCancel: OnBtnClickedCancel(); break;
    default: break;
    }
}

void FormMyaccount::OnBtnClickedOk()
{
    FormMain* main = MainForm();
    AmbrelProfileManager* profile = Profile();
    if (main == nullptr || profile == nullptr || !name_ || !email_ || !phone_ || !privacy_) return;
    keptName_ = Trimmed(name_->GetText());
    keptEmail_ = Trimmed(email_->GetText());
    keptPhone_ = Trimmed(phone_->GetText());
    searchable_ = privacy_->IsItemChecked(0);
    if (keptName_.IsEmpty()) {
        main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_AMBR_POP_ENTER_NAME"), 1, 3000);
        if (main->GetActiveForm() == this) name_->SetFocus();
        return;
    }
    if (keptEmail_.IsEmpty()) {
        main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_AMBR_POP_ENTER_EMAIL"), 1);
        if (main->GetActiveForm() == this) email_->SetFocus();
        return;
    }
    String storedName;
    profile->GetMyUserName(storedName);
    profileChanged_ = keptName_ != Trimmed(storedName) || keptEmail_ != Trimmed(profile->GetMyEmail()) ||
                      keptPhone_ != Trimmed(profile->GetMyPhoneNumber());
    searchableChanged_ = searchable_ != profile->GetSearchable();
    // A first launch turns finding on unless the user took the tick away.
    bool first = false;
    if (!IsFailed(pApp->IsFirstLaunching(first)) && first && !searchableChanged_ && searchable_ == presentedSearchable_) {
        searchableChanged_ = true;
        searchable_ = true;
    }
    profile->SetMyUserName(keptName_);
    profile->SetMyEmail(keptEmail_);
    profile->SetMyPhoneNumber(keptPhone_);
    profile->SetSearchable(searchable_);
    ShowInfo();
    if (profileChanged_) SendUserEvent(RequestUpdateMyProfile, nullptr);
    else if (searchableChanged_) SendUserEvent(RequestUpdateSearchable, nullptr);
    else OnBtnClickedCancel();
}

void FormMyaccount::OnBtnClickedCancel()
{
    FormMain* main = MainForm();
    if (main == nullptr || pApp == nullptr) return;
    bool first = false;
    result r = pApp->IsFirstLaunching(first);
    pApp->SetOnceLaunched();
    if (!IsFailed(r) && first) main->SwitchForm(FormId::AboutAmbrel, nullptr, 1, -1);
    else main->SwitchForm(FormId::Settings, nullptr, -1, -1);
}

void FormMyaccount::ShowInfo()
{
    if (pApp == nullptr || !pApp->IsDebugMode()) return;
    // The e-mail address and phone number stay out of the log.
    String text;
    text.Format(200, L"%ls, %ls", keptName_.GetPointer(), searchable_ ? L"true" : L"false");
    pApp->WriteToLogFile(String(L"FormMyaccount::ShowInfo"), String(L"Profile"), text);
}

void FormMyaccount::SetFooterEnabled(bool enabled)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enabled);
        footer->SetItemEnabled(1, enabled);
        footer->Invalidate(true);
    }
}

void FormMyaccount::Progressing(bool loading)
{
    if (Header* header = GetHeader();
        header && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING)
        header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    String text = Nimbo::Util::GetStringRes(String(loading ? L"IDS_COM_POP_LOADING" : L"IDS_COM_POP_UPDATING"));
    for (EditField* field : {name_, email_, phone_}) {
        if (field == nullptr) continue;
        field->SetText(text);
        field->SetEnabled(false);
        field->Invalidate(false);
    }
    SetFooterEnabled(false);
    if (privacy_) {
        privacy_->SetFocus();
        privacy_->UpdateList();
    }
}

void FormMyaccount::Failed(long request)
{
    FormMain* main = MainForm();
    if (main == nullptr) return;
    int answer = main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_BR_POP_NETWORKERRRETRY"), 3);
    if (main->GetActiveForm() != this) return;
    if (answer == MSGBOX_RESULT_OK) {
        SendUserEvent(request, nullptr);
        return;
    }
    if (AmbrelProfileManager* profile = Profile()) {
        profile->SetMyProfileLoadNeeded(true);
        profile->SetSearchableLoadNeeded(true);
    }
    OnBtnClickedCancel();
}

void FormMyaccount::Finish()
{
    if (GetHeader()) GetHeader()->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    SetFooterEnabled(true);
    if (privacy_) privacy_->SetFocus();
    if (pApp) {
        pApp->AddProfileSyncPushMsgToBuffer();
        pApp->SendUserEvent(RequestSendSyncMsg, nullptr);
    }
    OnBtnClickedCancel();
}

void FormMyaccount::OnHandleRefreshScreen()
{
    if (GetHeader()) GetHeader()->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    LoadMyProfileAndPrivacyUIData();
    const String* texts[] = {&keptName_, &keptEmail_, &keptPhone_};
    EditField* fields[] = {name_, email_, phone_};
    for (int i = 0; i < 3; ++i) {
        if (fields[i] == nullptr) continue;
        fields[i]->SetEnabled(true);
        fields[i]->SetText(*texts[i]);
        fields[i]->Invalidate(false);
    }
    SetFooterEnabled(true);
    if (privacy_) {
        privacy_->SetFocus();
        privacy_->UpdateList();
    }
}

void FormMyaccount::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    switch (requestId) {
    case RequestLoadMyProfile:
    case RequestUpdateMyProfile:
    case RequestLoadSearchable:
    case RequestUpdateSearchable:
        if (pApp) pApp->SendUserEvent(requestId, nullptr);
        break;
    case ProgressingLoadMyProfile:
    case ProgressingLoadSearchable: Progressing(true); break;
    case ProgressingUpdateMyProfile:
    case ProgressingUpdateSearchable: Progressing(false); break;
    case FailureLoadMyProfile:
    case FailureUpdateMyProfile:
    case FailureLoadSearchable:
    case FailureUpdateSearchable: Failed(requestId - 2); break;
    case SuccessLoadSearchable: SendUserEvent(RefreshScreen, nullptr); break;
    case SuccessUpdateMyProfile:
        if (searchableChanged_) SendUserEvent(RequestUpdateSearchable, nullptr);
        else Finish();
        break;
    case SuccessUpdateSearchable: Finish(); break;
    case RefreshScreen: OnHandleRefreshScreen(); break;
    default: break;
    }
}
