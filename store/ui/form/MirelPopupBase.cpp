#include "form/MirelPopupBase.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

#include <algorithm>

using Qel::Graphics::Rectangle;

MirelPopupBase::MirelPopupBase() = default;
MirelPopupBase::~MirelPopupBase() = default;

MIResult MirelPopupBase::Create()
{
    detail_ = new Qel::Ui::Controls::Panel();
    result r = detail_->Construct(Rectangle(0, 0, CONTENT_WIDTH, 10));
    content_ = Qel::Graphics::Dimension(CONTENT_WIDTH, 10);
    if (!IsFailed(r)) r = CreateDetail();
    if (!IsFailed(r)) r = CreateButton();
    if (!IsFailed(r)) r = CreateRetrievingLabel();
    if (!IsFailed(r)) r = CreateWaitingLabel();
    if (!IsFailed(r)) r = resizePopup();
    if (!IsFailed(r)) {
        content_.width += 18;
        if (hasTitle_) content_.height += 88;
        r = Construct(hasTitle_, content_);
    }
    if (!IsFailed(r) && hasTitle_ && !popupTitle_.IsEmpty()) SetTitleText(popupTitle_);
    if (!IsFailed(r)) {
        Rectangle client = GetClientAreaBounds();
        detail_->SetBounds(Rectangle(0, 0, client.width, client.height));
        r = AddControl(*detail_);
    }
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete detail_;
        detail_ = nullptr;
        waiting_ = nullptr;
    }
    return r;
}

MIResult MirelPopupBase::Redraw()
{
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelPopupBase::GetBigWaitAnimationN(const Rectangle& bounds, Qel::Ui::Controls::Animation** animation)
{
    return MirelViewUtil::GetWaitAnimationN(bounds, animation, MIREL_BITMAP_BIG_WAIT_0);
}

MIResult MirelPopupBase::CreateRetrievingLabel()
{
    MIREL_VIEW_REQUIRE(detail_);
    Rectangle bounds((content_.width - 88) / 2, (content_.height - 88) / 2, 88, 88);
    Qel::Ui::Controls::Animation* animation = nullptr;
    // Without the animation pictures the popup still works; it only shows
    // no busy state.
    if (IsFailed(GetBigWaitAnimationN(bounds, &animation))) return E_SUCCESS;
    animation->SetShowState(false);
    if (IsFailed(detail_->AddControl(*animation))) {
        delete animation;
        return E_SUCCESS;
    }
    waiting_ = animation;
    return E_SUCCESS;
}

void MirelPopupBase::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId >= 5000 && actionId <= 5023) HandleButtonAction(actionId);
}

MIResult MirelPopupBase::SetShowRetrieving(bool show)
{
    MIREL_VIEW_REQUIRE(waiting_);
    waiting_->SetShowState(show);
    if (show) waiting_->Play();
    else waiting_->Stop();
    return Redraw();
}

bool MirelPopupBase::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed)
{
    if (keyCode != Qel::Ui::KEY_BACK) return false;
    if (processing_) {
        if (pressed) StopWaiting();
        return true;
    }
    const int action = BackKeyAction();
    if (action < 0) return false;
    if (pressed && GetShowState()) HandleButtonAction(action);
    return true;
}

MIResult MirelPopupBase::SetShowProcessing(bool show)
{
    MIREL_VIEW_REQUIRE(detail_);
    MIREL_VIEW_REQUIRE(waiting_);
    processing_ = show;
    for (int i = 0; i < detail_->GetControlCount(); ++i) detail_->GetControl(i)->SetShowState(!show);
    return SetShowRetrieving(show);
}

MIResult MirelPopupBase::CleanControls()
{
    MIREL_VIEW_REQUIRE(detail_);
    for (int i = detail_->GetControlCount() - 1; i >= 0; --i) {
        Qel::Ui::Control* control = detail_->GetControl(i);
        if (control != waiting_) detail_->RemoveControl(*control);
    }
    return E_SUCCESS;
}

MIResult MirelPopupBase::AddTextLabel(const MIString& text, int fontSize, int gap)
{
    MIREL_VIEW_REQUIRE(detail_);
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(content_.width - 20, fontSize, text, height));
    height += 20;
    // Never less than the label needs for every line with its margins.
    int needed = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(content_.width - 20, fontSize, text, needed));
    height = std::max(height, needed);
    auto* label = new Qel::Ui::Controls::Label();
    result r = label->Construct(Rectangle(10, content_.height, content_.width - 20, height), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(fontSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = detail_->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    content_.height += height + gap;
    return E_SUCCESS;
}

MIResult MirelPopupBase::AddWideButton(const MIString& text, int actionId)
{
    MIREL_VIEW_REQUIRE(detail_);
    auto* button = new Qel::Ui::Controls::Button();
    result r = button->Construct(Rectangle(10, content_.height, content_.width - 20, 60), text);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        r = detail_->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    content_.height += 60 + 10;
    return E_SUCCESS;
}

MIResult MirelPopupBase::AddButtonAt(const Rectangle& bounds, const MIString& text, int actionId,
                                     Qel::Ui::Controls::Button** added)
{
    MIREL_VIEW_REQUIRE(detail_);
    auto* button = new Qel::Ui::Controls::Button();
    result r = button->Construct(bounds, text);
    if (!IsFailed(r)) {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        r = detail_->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    if (added) *added = button;
    return E_SUCCESS;
}

MIResult MirelPopupBase::AddLabelAt(const Rectangle& bounds, const MIString& text, int fontSize,
                                    Qel::Ui::Controls::Label** added)
{
    MIREL_VIEW_REQUIRE(detail_);
    auto* label = new Qel::Ui::Controls::Label();
    result r = label->Construct(bounds, text);
    if (!IsFailed(r)) {
        label->SetTextConfig(fontSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        r = detail_->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    if (added) *added = label;
    return E_SUCCESS;
}

MIResult MirelPopupBase::AddMeasuredLabel(const MIString& text)
{
    int height = 0;
    // The label's own measure: its margins and every line at the font's pitch.
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(content_.width - 20, 34, text, height));
    MIREL_VIEW_TRY(AddLabelAt(Rectangle(10, content_.height, content_.width - 20, height), text, 34));
    content_.height += 34 + height;
    return E_SUCCESS;
}

MIResult MirelPopupBase::PairButtonHeight(const MIString& first, const MIString& second, int& height)
{
    int a = 0, b = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(150, 34, first, a));
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(150, 34, second, b));
    height = std::max(a, b);
    height = height < 80 ? 80 : height + 18;
    return E_SUCCESS;
}

void MirelPopupBase::CloseSelf()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->ClosePopup(PopupId());
}

void MirelPopupBase::CloseWith(int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    SetReturnValue(static_cast<MirelReturnValueId>(value));
    result r = manager->ClosePopup(PopupId());
    if (IsFailed(r)) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "HandleButtonAction", GetErrorMessage(r));
}

// ---- scrollable popup ----

MIResult MirelScrollablePopupBase::CreateDetail()
{
    MIREL_VIEW_TRY(MirelPopupBase::CreateDetail());
    MIREL_VIEW_REQUIRE(DetailPanel());
    auto* scroll = new Qel::Ui::Controls::ScrollPanel();
    result r = scroll->Construct(Rectangle(10, content_.height, content_.width - 20, 300));
    if (!IsFailed(r)) r = DetailPanel()->AddControl(*scroll);
    if (IsFailed(r)) {
        delete scroll;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    scroll_ = scroll;
    content_.height += 10 + 300;
    return CreateScrollPanelDetail();
}

MIResult MirelScrollablePopupBase::CleanControls()
{
    MIREL_VIEW_REQUIRE(scroll_);
    scroll_->RemoveAllControls();
    return E_SUCCESS;
}
