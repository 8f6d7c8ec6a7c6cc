#include "forms/MirelSNSUpdateForm.h"

#include <algorithm>

#include "util/MirelViewUtil.h"
#include "widget/MirelEntryField.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr unsigned long STORE_FORM_STYLE = 0x3002;
constexpr int ERROR_EMPTY = 0xFF18;
constexpr int ERROR_TOO_LONG = 0xFF1D;
const Color LIGHT_GREY(211, 211, 211, 255);

String ProviderTitle(const String& provider)
{
    if (provider == String("facebook")) return MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_FACEBOOK");
    if (provider == String("twitter")) return MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_TWITTER");
    return String();
}

int LineHeightOf(int width, const String& text)
{
    int height = 0;
    if (IsFailed(MirelViewUtil::GetTextHeight(width, 34, text, height))) return 40;
    return std::max(height, 1);
}

}  // namespace

MirelSNSUpdateForm::MirelSNSUpdateForm()
{
    SetName(MIString("MirelSNSUpdateForm"));
    formStyle_ = STORE_FORM_STYLE;
}

int MirelSNSUpdateForm::PostLimit(const MIString& provider)
{
    if (provider == String("facebook")) return 420;
    if (provider == String("twitter")) return 140;
    return -1;
}

MIString MirelSNSUpdateForm::PreparedText(const MIString& productName, int limit)
{
    String text = String("[") + productName + String("]");
    if (limit <= 0) return String();
    if (text.GetLength() <= limit) return text;
    // Shortened before the "]", whose two characters before become "..".
    String head;
    text.SubString(0, limit - 1, head);
    String out;
    for (int i = 0; i < head.GetLength(); ++i) {
        mchar ch = 0;
        head.GetCharAt(i, ch);
        out.Append(i >= limit - 3 ? u'.' : ch);
    }
    return out + String("]");
}

MIResult MirelSNSUpdateForm::Create()
{
    ViewParam().GetParam(100060, provider_);
    SetViewTitle(MirelViewUtil::FillDirectives(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SEND_TO_PS"),
                                               {ProviderTitle(provider_)}));
    MIREL_VIEW_TRY(MirelScrollableDetailFormBase::Create());
    MIREL_VIEW_REQUIRE(GetHeader());
    return E_SUCCESS;
}

MIResult MirelSNSUpdateForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    String link, name;
    MIREL_VIEW_TRY(ViewParam().GetParam(100060, provider_));
    MIREL_VIEW_TRY(ViewParam().GetParam(100059, link));
    MIREL_VIEW_TRY(ViewParam().GetParam(100004, name));
    const Rectangle client = ClientRect();
    const int W = client.width, H = client.height;
    int y = 10;
    // A link too long for any text leaves no room: the text stays empty.
    textLimit_ = std::max(PostLimit(provider_) - 1 - link.GetLength(), 0);

    auto* counter = new Label();
    const String limitText = Qel::Base::Integer::ToString(textLimit_);
    result r = counter->Construct(Rectangle(W - 110, y, 100, LineHeightOf(100, limitText)), limitText);
    if (!IsFailed(r)) r = counter->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    counter->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    counter->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    counter->SetTextColor(LIGHT_GREY);
    if (!IsFailed(r)) r = scroll_->AddControl(*counter);
    if (IsFailed(r)) {
        delete counter;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    counter_ = counter;
    y += 10 + counter->GetHeight();

    const int linkHeight = LineHeightOf(W - 20, link);
    auto* field = new EditArea();
    field->SetName(MIString("IDC_STATUS_TEXT"));
    r = field->Construct(Rectangle(10, y, W - 20, std::max(H - 10 - y - linkHeight, 60)), INPUT_STYLE_OVERLAY,
                         std::max(textLimit_, 1));
    if (!IsFailed(r) && textLimit_ > 0) r = field->SetText(PreparedText(name, textLimit_));
    if (!IsFailed(r)) {
        field->SetGuideText(String());
        field->AddActionEventListener(*this);
        field->AddTextEventListener(*this);
        r = MirelEntryField::SetKeypadCommands(*field, "IDS_DELMA_SK_SEND", ACTION_KEYPAD_SEND, "IDS_DELMA_SK_BACK",
                                               ACTION_KEYPAD_BACK);
    }
    r = MirelEntryField::AddTo(*scroll_, field, r);
    if (IsFailed(r)) return r;
    editArea_ = field;
    y += 10 + field->GetHeight();

    auto* linkLabel = new Label();
    r = linkLabel->Construct(Rectangle(10, y, W - 20, linkHeight), link);
    if (!IsFailed(r)) r = linkLabel->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    linkLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    linkLabel->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    linkLabel->SetTextColor(LIGHT_GREY);
    if (!IsFailed(r)) r = scroll_->AddControl(*linkLabel);
    if (IsFailed(r)) {
        delete linkLabel;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    linkLabel_ = linkLabel;
    return UpdateAvailableTextCount();
}

MIResult MirelSNSUpdateForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_SEND));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SEND"));
    return footer->AddItem(item);
}

MIResult MirelSNSUpdateForm::Load()
{
    if (editArea_ != nullptr) {
        MIREL_VIEW_TRY(editArea_->SetCursorPosition(0));
        MIREL_VIEW_TRY(editArea_->ShowKeypad());
    }
    if (scroll_ != nullptr) scroll_->ScrollToTop();
    return E_SUCCESS;
}

MIResult MirelSNSUpdateForm::UpdateAvailableTextCount()
{
    MIREL_VIEW_REQUIRE(editArea_);
    MIREL_VIEW_REQUIRE(counter_);
    const int n = editArea_->GetTextLength();
    if (n < 0) return E_SUCCESS;
    counter_->SetText(Qel::Base::Integer::ToString(textLimit_ - n));
    counter_->RequestRedraw(true);
    return E_SUCCESS;
}

void MirelSNSUpdateForm::OnTextValueChanged(const Qel::Ui::Control&) { UpdateAvailableTextCount(); }

MIResult MirelSNSUpdateForm::LeftSoftKeyAction()
{
    const int limit = PostLimit(provider_);
    if (limit < 0) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "Invalid ServiceProvider");
        return E_FAILURE;
    }
    MIREL_VIEW_REQUIRE(editArea_);
    MIREL_VIEW_REQUIRE(linkLabel_);
    const int n = editArea_->GetTextLength();
    if (n > textLimit_) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "Status text is beyond the limitation.");
        return E_FAILURE;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    if (n < 1) {
        if (IsFailed(manager->OpenErrorMessageBox(ERROR_EMPTY, String()))) MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    if (linkLabel_->GetText().GetLength() + n < limit) {
        MirelFormBase* below = manager->LowerForm(this);
        MIREL_VIEW_REQUIRE(below);
        below->ViewParam().AddParam(100061, editArea_->GetText() + String(" ") + linkLabel_->GetText());
        if (!provider_.IsEmpty()) below->ViewParam().AddParam(100060, provider_);
        bool reload = false;
        if (ViewParam().HasParam(100088)) MIREL_VIEW_TRY(ViewParam().GetParam(100088, reload));
        SetReturnValue(static_cast<MirelReturnValueId>(RETURN_SENT));
        return manager->RemoveForm(reload);
    }
    const String text = MirelViewUtil::FillDirectives(
        MirelViewUtil::LocalizedString("IDS_DELMA_POP_PS_MESSAGE_TOO_LONG_MAXIMUM_NUMBER_OF_CHARACTERS_IS_PD"),
        {provider_, Qel::Base::Integer::ToString(limit)});
    manager->OpenErrorMessageBox(ERROR_TOO_LONG, text);
    return E_FAILURE;
}

void MirelSNSUpdateForm::Leave()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    SetReturnValue(static_cast<MirelReturnValueId>(RETURN_LEFT));
    if (IsFailed(manager->RemoveForm(false)))
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "RemoveForm failed");
}

void MirelSNSUpdateForm::HandleButtonAction(int actionId)
{
    if (MirelViewManager::Existing() == nullptr) return;
    switch (actionId) {
    case ACTION_SEND: LeftSoftKeyAction(); return;
    case ACTION_KEYPAD_SEND:
        if (scroll_ == nullptr || !IsFailed(scroll_->CloseOverlayWindow())) LeftSoftKeyAction();
        return;
    case ACTION_KEYPAD_BACK:
        if (scroll_ == nullptr || !IsFailed(scroll_->CloseOverlayWindow())) Leave();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelSNSUpdateForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    bool reload = false;
    if (ViewParam().HasParam(100088) && IsFailed(ViewParam().GetParam(100088, reload))) {
        MIREL_VIEW_FAILED(E_INVALID_ARG);
        return;
    }
    Leave();
}
