#pragma once
// The edit fields of the payment forms, made one way: a field on the
// overlay keypad with its title above, optional clear button, digits only
// where asked, and the keypad's two command buttons; and a control added
// to a scroll panel or deleted (logged) when it cannot be; the forms'
// footer items. Main thread.

#include <initializer_list>
#include <utility>

#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "Qel/Ui/IActionEventListener.h"

namespace Qel { namespace Ui { class Control; namespace Controls { class Form; class ScrollPanel; } } }

struct MirelEntryField {
    Qel::Ui::Controls::EditFieldStyle style = Qel::Ui::Controls::EDIT_FIELD_STYLE_NORMAL;
    int limit = 255;
    const char* name = nullptr;     // the control name (store/ui/README.md)
    const char* titleId = nullptr;  // no title line without one
    bool digitsOnly = false;
    bool clearButton = false;
    bool lowerCase = false;
    const char* leftTextId = "IDS_DELMA_SK_DONE";
    int leftAction = 4013;
    const char* rightTextId = "IDS_DELMA_SK_BACK";
    int rightAction = 4014;

    // A new field (the caller owns it; `r` says whether it was built).
    Qel::Ui::Controls::EditField* New(const Qel::Graphics::Rectangle& bounds, Qel::Ui::IActionEventListener& listener,
                                      result& r) const;
    // The overlay keypad's two command buttons (text ids and action ids).
    static result SetKeypadCommands(Qel::Ui::Controls::TextEditBase& field, const char* leftTextId, int leftAction,
                                    const char* rightTextId, int rightAction);
    // Adds `control` built with `r` to the panel; on any failure deletes it.
    static result AddTo(Qel::Ui::Controls::ScrollPanel& panel, Qel::Ui::Control* control, result r);
    // The form's footer items in order (action id, text id); E_FAILURE without a footer.
    static result AddFooterItems(Qel::Ui::Controls::Form& form, std::initializer_list<std::pair<int, const char*>> items);
};
