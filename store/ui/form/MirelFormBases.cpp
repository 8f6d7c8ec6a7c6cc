#include "form/MirelFormBases.h"

#include <cmath>

#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Graphics::Rectangle;

namespace {
// Indicator, header and footer: the frame of nearly every store screen.
constexpr unsigned long STORE_FORM_STYLE = 0x3002;
}  // namespace

MirelDetailFormBase::MirelDetailFormBase() { formStyle_ = STORE_FORM_STYLE; }

MIResult MirelDetailFormBase::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    MIREL_VIEW_TRY(DefineScreenSize());
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 255));
    MIREL_VIEW_TRY(CreateDetail());
    return E_SUCCESS;
}

MIResult MirelDetailFormBase::DefineScreenSize()
{
    screen_ = GetBounds();
    if (screen_.width > 0 && screen_.height > 0) {
        rowUnit_ = screen_.height / 80;
        if (rowUnit_ != 0) {
            columnUnit_ = columnUnit2_ = screen_.width / 40;
            if (columnUnit_ > 0) {
                lineHeight_ = 4 * rowUnit_;
                textHeight_ = textHeight2_ = 3 * rowUnit_ + static_cast<int>(std::trunc(0.4 * rowUnit_));
                if (textHeight_ > 0) {
                    blockHeight_ = 6 * rowUnit_;
                    return E_SUCCESS;
                }
            }
        }
    }
    MIREL_VIEW_FAILED(E_FAILURE);
    return E_FAILURE;
}

MIResult MirelScrollableDetailFormBase::CreateDetail()
{
    MIREL_VIEW_TRY(CreateScrollPanel());
    MIREL_VIEW_TRY(CreateScrollPanelDetail());
    return E_SUCCESS;
}

MIResult MirelScrollableDetailFormBase::CreateScrollPanel()
{
    auto* scroll = new Qel::Ui::Controls::ScrollPanel();
    result r = scroll->Construct(ClientRect());
    if (!IsFailed(r)) r = AddControl(*scroll);
    if (IsFailed(r)) {
        delete scroll;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    scroll_ = scroll;
    return E_SUCCESS;
}

MIResult MirelScrollableDetailFormBase::CreateDummyTail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    auto* tail = new Qel::Ui::Controls::Panel();
    result r = tail->Construct(Rectangle(0, contentBottom_, 1, 100));
    if (!IsFailed(r)) {
        tail->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
        r = scroll_->AddControl(*tail);
    }
    if (IsFailed(r)) {
        delete tail;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

MIResult MirelScrollableDetailFormBase::Redraw()
{
    if (scroll_ != nullptr) scroll_->RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelScrollableDetailFormBase::CleanControls()
{
    if (scroll_ != nullptr) scroll_->RemoveAllControls();
    return E_SUCCESS;
}

MIResult MirelScrollableDetailFormBase::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_TRY(MirelFormBase::FillForm(response));
    return E_SUCCESS;
}
