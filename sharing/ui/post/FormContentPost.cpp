#include "post/FormContentPost.h"

#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "common/TextLines.h"
#include "content/PelagoContentManager.h"
#include "profile/FacebookPublisher.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;
using Screens::MainForm;
using Screens::Res;

namespace {

// The editor runs from under the description and its counter to 12 above
// the bottom of the client area (the footer's top); with the keypad open
// it ends at 265.
constexpr int kEditorMargin = 12, kEditorShrunkBottom = 265;

}  // namespace

FormContentPost::FormContentPost(PelagoContentManager* manager, const String* contentId)
    : contentManager_(manager), contentId_(contentId ? *contentId : String())
{
    Construct(String(L"IDF_FORM_CONTENTPOST"));
}

FormContentPost::~FormContentPost() = default;

int FormContentPost::GetLines(const String& text, int fontSize, int width)
{
    Qel::Graphics::Font font;
    result r = font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize);
    if (IsFailed(r)) return static_cast<int>(r);
    return Screens::WrappedLineCount(font, text, width, L" ");
}

Rectangle FormContentPost::EditorBounds(bool shrunk) const
{
    return Rectangle(12, editorTop_, 456, (shrunk ? kEditorShrunkBottom : editorBottom_) - editorTop_);
}

void FormContentPost::CreateFacebookPublisher() { publisher_ = pApp ? pApp->GetFacebookPublisher() : nullptr; }

result FormContentPost::OnInitializing()
{
    CreateFacebookPublisher();
    description_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LB_DESC"), true));
    counter_ = dynamic_cast<Label*>(GetControl(String(L"IDC_MAX_TEXT"), true));
    const int lines = GetLines(Res(L"IDS_AMBR_BODY_WRITE_COMMENT_BEFORE_YOU_POST_CONTENT_ON_FACEBOOK_WALL"), 30, 456);
    threeLines_ = lines == 3;
    // The description is as high as its lines are as the label wraps them.
    const int descriptionHeight = Screens::ToolkitTextHeight(
        Res(L"IDS_AMBR_BODY_WRITE_COMMENT_BEFORE_YOU_POST_CONTENT_ON_FACEBOOK_WALL"), 30, false, 448);
    if (description_) description_->SetBounds(Rectangle(12, 12, 456, descriptionHeight));
    if (counter_) counter_->SetBounds(Rectangle(330, 15 + descriptionHeight, 138, 30));
    editorTop_ = 60 + descriptionHeight;
    editorBottom_ = GetClientAreaBounds().height - kEditorMargin;
    auto* editor = new EditArea();
    if (IsFailed(editor->Construct(EditorBounds(false), INPUT_STYLE_OVERLAY, 1000))) {
        delete editor;
    } else {
        editor_ = editor;
        editor_->SetName(String(L"IDC_EDITAREA_POST"));   // what scripts type into
        for (EditStatus status : {EDIT_STATUS_NORMAL, EDIT_STATUS_HIGHLIGHTED, EDIT_STATUS_PRESSED})
            editor_->SetColor(status, Color(235, 238, 245));
        editor_->SetColor(EDIT_STATUS_DISABLED, Color(255, 255, 255));
        editor_->SetTextSize(38);
        editor_->SetText(savedComment_);
        editor_->SetGuideText(Res(L"IDS_AMBR_BODY_TAP_TO_ENTER_ABB"));
        editor_->AddActionEventListener(*this);
        editor_->AddTextEventListener(*this);
        editor_->AddKeypadEventListener(*this);
        editor_->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, Res(L"IDS_COM_SK_OK"), kActionKeypadOk);
        editor_->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT, Res(L"IDS_COM_SK_CANCEL"),
                                               kActionKeypadCancel);
        editor_->SetOverlayKeypadCommandButtonVisible(true);
    }
    InitializeLayout();
    // An editor the scroll panel did not take belongs to the form.
    if (editor_ && editor_->GetParent() == nullptr && IsFailed(AddControl(*editor_))) {
        delete editor_;
        editor_ = nullptr;
    }
    if (editor_) editor_->SetShowState(true);
    Invalidate(true);
    return E_SUCCESS;
}

result FormContentPost::_Set_LinkedControls()
{
    panel_ = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_POST"), true));
    if (panel_ && editor_ && IsFailed(panel_->AddControl(*editor_))) panel_ = nullptr;
    if (panel_) panel_->Invalidate(true);
    if (counter_ == nullptr) return E_FAILURE;
    counter_->SetText(String(L"140"));
    Invalidate(true);
    return E_SUCCESS;
}

result FormContentPost::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Res(L"IDS_AMBR_HEADER_FACEBOOK"), String(L""));
}

result FormContentPost::_InitalizeFooter() { return FormHelper::SetFormFooter(this, this, 8, FormHelper::TAB_NONE); }

void FormContentPost::UpdateCounter()
{
    if (editor_ == nullptr || counter_ == nullptr) return;
    String left;
    left.Format(16, L"%d", kMaxComment - editor_->GetTextLength());
    counter_->SetText(left);
    counter_->Invalidate(false);
}

void FormContentPost::OnTextValueChanged(const Qel::Ui::Control&) { UpdateCounter(); }
void FormContentPost::OnTextValueChangeCanceled(const Qel::Ui::Control&) { UpdateCounter(); }

void FormContentPost::OnKeypadOpened(Qel::Ui::Control&)
{
    if (panel_) panel_->SetScrollPosition(0);
    SetCommentEditAreaShink(true);
}

void FormContentPost::OnKeypadClosed(Qel::Ui::Control&) { SetCommentEditAreaShink(false); }

void FormContentPost::SetCommentEditAreaShink(bool shrink)
{
    if (editor_ == nullptr) return;
    editor_->SetBounds(EditorBounds(shrink));
    if (panel_) {
        panel_->Invalidate(true);
        panel_->Draw();
        panel_->Show();
    }
    Draw();
    Show();
}

void FormContentPost::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    switch (actionId) {
    case kActionKeypadOk:
        if (editor_) {
            savedComment_ = editor_->GetText();
            editor_->HideKeypad();
        }
        break;
    case kActionKeypadCancel:
        if (editor_) {
            editor_->SetText(savedComment_);
            editor_->HideKeypad();
            UpdateCounter();
        }
        break;
    case kActionShare: Share(); break;
    case kActionCancel: GoBack(); break;
    default: break;
    }
}

void FormContentPost::Share()
{
    if (editor_ && editor_->GetTextLength() > kMaxComment) {
        String message = Res(L"IDS_PARLO_POP_MESSAGES_MUST_CONTAIN_NO_MORE_THAN_PD_CHARACTERS");
        message.Replace(String(L"%d"), String(L"140"));
        if (FormMain* main = MainForm()) main->MsgBoxDirectStr(String(L""), message, MSGBOX_STYLE_OK);
        return;
    }
    SendUserEvent(kRequestContentToFacebook, nullptr);
}

void FormContentPost::Publish()
{
    const String text = editor_ ? editor_->GetText() : String();
    post_.reset();
    if (contentManager_) post_.reset(contentManager_->MakeFacebookContent(contentId_, text));
    // No post to build (a content gone meanwhile) fails as the publisher would.
    if (post_ == nullptr) {
        SendUserEvent(kFailureContentToFacebook, nullptr);
        return;
    }
    if (publisher_) publisher_->RequestPublishContentToFacebook(*post_);
}

void FormContentPost::SetFooterEnabled(bool enabled)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enabled);
        footer->SetItemEnabled(1, enabled);
        footer->Invalidate(true);
    }
}

void FormContentPost::Finished(const wchar_t* textId, int style, int timeoutMs)
{
    if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    if (editor_) {
        editor_->SetEnabled(true);
        editor_->SetViewModeEnabled(false);
        editor_->Invalidate(true);
    }
    SetFooterEnabled(true);
    FormMain* main = MainForm();
    if (main == nullptr) return;
    main->MsgBox(String(L""), String(textId), style, timeoutMs);
    // Replaced while the box waited: nothing more.
    if (main->GetActiveForm() != this) return;
    GoBack();
}

void FormContentPost::GoBack()
{
    if (FormMain* main = MainForm()) main->SwitchForm(main->GetPreviousFormId(), nullptr, -1, FormId::ContentBox);
}

void FormContentPost::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    Screens::DeleteArgs(args);
    switch (requestId) {
    case kRequestContentToFacebook: Publish(); break;
    case kProgressingContentToFacebook:
        if (Header* header = GetHeader();
            header && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING)
            header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        if (editor_) {
            editor_->SetEnabled(false);
            editor_->SetTextColor(EDIT_TEXT_COLOR_DISABLED, Color(144, 148, 159));
            editor_->SetViewModeEnabled(true);
            editor_->Invalidate(true);
        }
        SetFooterEnabled(false);
        break;
    case kFailureContentToFacebook: Finished(L"IDS_AMBR_POP_SHARE_FAILED_TRY_LATER", MSGBOX_STYLE_OK, 0); break;
    case kSuccessContentToFacebook: Finished(L"IDS_AMBR_BODY_CONTENT_SHARED_ON_YOUR_WALL", MSGBOX_STYLE_NONE, 2000); break;
    default: break;
    }
}
