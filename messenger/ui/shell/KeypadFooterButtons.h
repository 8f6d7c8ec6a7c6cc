#pragma once
// The footer's items again, as buttons below an editor's field while its
// keypad is open: the footer lies under the keypad then. A button does what
// its item does (the footer's own tap, so its listeners hear it), is
// enabled as the item is, and goes when the keypad closes.

#include <vector>

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { class Container; namespace Controls { class Button; class EditField; class Form; } } }

class KeypadFooterButtons : public Qel::Ui::IKeypadEventListener,
                            public Qel::Ui::ITextEventListener,
                            public Qel::Ui::IActionEventListener {
public:
    static constexpr int GAP = 8, HEIGHT = 56;

    KeypadFooterButtons() = default;
    KeypadFooterButtons(const KeypadFooterButtons&) = delete;
    KeypadFooterButtons& operator=(const KeypadFooterButtons&) = delete;

    // One button per footer item of the form, added to container (the form
    // or the panel that holds the field), hidden; their names are the
    // prefix and the item's index. Call once the footer has its items.
    void Attach(Qel::Ui::Controls::Form& form, Qel::Ui::Container& container, Qel::Ui::Controls::EditField& field,
                const char* namePrefix);
    // Below the field, as wide as it, shown while its keypad is open; the
    // caller calls it again after it moves the field.
    void Place();
    Qel::Ui::Controls::Button* GetButton(int index) const;

    void OnKeypadOpened(Qel::Ui::Control&) override { Place(); }
    void OnKeypadClosed(Qel::Ui::Control&) override { Place(); }
    void OnKeypadBoundsChanged(Qel::Ui::Control&) override { Place(); }
    void OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction) override {}
    void OnTextValueChanged(const Qel::Ui::Control&) override { Place(); }
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

private:
    Qel::Ui::Controls::Form* __pForm = nullptr;
    Qel::Ui::Controls::EditField* __pField = nullptr;
    std::vector<Qel::Ui::Controls::Button*> __buttons;   // owned by their container
};
