#include "form/MirelFormBases.h"

#include "Qel/Ui/Controls/Form.h"

namespace {
// Indicator, header and footer: the frame of nearly every store screen.
constexpr unsigned long STORE_FORM_STYLE = 0x3002;
}  // namespace

MirelDetailFormBase::MirelDetailFormBase() { formStyle_ = STORE_FORM_STYLE; }

MirelListFormBase::MirelListFormBase() { formStyle_ = STORE_FORM_STYLE; }
