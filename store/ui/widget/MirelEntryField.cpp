/*
 * Turns the settings held in a MirelEntryField into an edit field, and passes the result code
 * along with the control so that building and adding are checked together. New hands back the
 * field even after a failed step; AddTo then takes the field and that result, and either places it
 * or deletes it.
 */
#include "widget/MirelEntryField.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using namespace Qel::Ui::Controls;

EditField* MirelEntryField::New(const Qel::Graphics::Rectangle& bounds, Qel::Ui::IActionEventListener& listener,
                                result& r) const
{
    auto* field = new EditField();
    if (name != nullptr) field->SetName(Qel::Base::String(name));
    r = field->Construct(bounds, style, INPUT_STYLE_OVERLAY, titleId != nullptr, limit);
    if (!IsFailed(r) && digitsOnly) r = field->SetInputModeCategory(EDIT_INPUTMODE_NUMERIC, true);
    // The field is returned instead of deleted, so the caller must look at r before using it and
    // still has to dispose of it, for which AddTo will do.
    if (IsFailed(r)) return field;
    if (titleId != nullptr) field->SetTitleText(MirelViewUtil::LocalizedString(titleId));
    field->SetClearButtonEnabled(clearButton);
    field->SetLowerCaseModeEnabled(lowerCase);
    field->SetGuideText(Qel::Base::String());
    field->AddActionEventListener(listener);
    r = SetKeypadCommands(*field, leftTextId, leftAction, rightTextId, rightAction);
    return field;
}

result MirelEntryField::SetKeypadCommands(TextEditBase& field, const char* leftTextId, int leftAction,
                                          const char* rightTextId, int rightAction)
{
    result r = field.SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                   MirelViewUtil::LocalizedString(leftTextId), leftAction);
    // The right button is set only if the left one succeeded, so the result is that of the first
    // failure.
    if (!IsFailed(r))
        r = field.SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                MirelViewUtil::LocalizedString(rightTextId), rightAction);
    return r;
}

// After a failed result the control no longer exists, so the caller must drop its pointer. A
// failed r skips AddControl and goes straight to the deletion.
result MirelEntryField::AddTo(ScrollPanel& panel, Qel::Ui::Control* control, result r)
{
    if (!IsFailed(r)) r = panel.AddControl(*control);
    if (IsFailed(r)) {
        delete control;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

result MirelEntryField::AddFooterItems(Form& form, std::initializer_list<std::pair<int, const char*>> items)
{
    Footer* footer = form.GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    // Items added before a failure stay in the footer; nothing is rolled back.
    for (const auto& entry : items) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(entry.first));
        item.SetText(MirelViewUtil::LocalizedString(entry.second));
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    return E_SUCCESS;
}
