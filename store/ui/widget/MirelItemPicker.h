#pragma once
// A drop-down for choosing one text of a list: an optional title line over
// a wide button that shows the chosen text (or a placeholder). The button
// opens MirelItemPickerPopup, a plain popup with a single-choice list that
// the picker owns; choosing a row selects it, closes the popup and tells
// the picker's listener. Main thread.

#include "MirelTypes.h"

#include "Qel/Base/Collection/ArrayListT.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class List; } } }
class MirelItemPicker;

class IMirelItemPickerEventListener {
public:
    virtual ~IMirelItemPickerEventListener() = default;
    virtual void OnItemChanged(const Qel::Ui::Control& source, int index) = 0;
};

class MirelItemPickerPopup : public Qel::Ui::Controls::Popup, public Qel::Ui::IItemEventListener {
public:
    virtual MIResult Create(MirelItemPicker* picker, MIString title,
                            Qel::Base::Collection::ArrayListT<MIString>* items);
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    Qel::Ui::Controls::List* ItemList() const { return list_; }

protected:
    // The back key closes it as a choice not made: the picker keeps its text.
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;

private:
    Qel::Ui::Controls::List* list_ = nullptr;
    MirelItemPicker* picker_ = nullptr;
};

class MirelItemPicker : public Qel::Ui::Controls::Panel, public Qel::Ui::IActionEventListener {
public:
    static constexpr int ACTION_OPEN = 90000;

    ~MirelItemPicker() override;
    // The rectangle's height becomes the picker's: 60, plus 44 with a title.
    virtual MIResult Construct(Qel::Graphics::Rectangle& bounds, MIString title, MIString placeholder);
    virtual void SetItemList(Qel::Base::Collection::ArrayListT<MIString>* items);
    virtual Qel::Base::Collection::ArrayListT<MIString>* ItemList() const { return items_; }
    virtual void SetSelectedItemIndex(int index);
    virtual int SelectedItemIndex() const { return selected_; }
    virtual MIString SelectedItemString() const;
    virtual void ClosePopup();
    virtual void SetEventListener(IMirelItemPickerEventListener* listener) { listener_ = listener; }
    virtual MIResult UpdatePickerButton();
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    virtual MIResult OpenPopup();

    Qel::Ui::Controls::Button* PickerButton() const { return button_; }
    MirelItemPickerPopup* CurrentPopup() const { return popup_; }

private:
    MirelItemPickerPopup* popup_ = nullptr;
    Qel::Ui::Controls::Button* button_ = nullptr;
    Qel::Base::Collection::ArrayListT<MIString>* items_ = nullptr;
    int selected_ = -1;
    MIString title_;
    MIString placeholder_;
    IMirelItemPickerEventListener* listener_ = nullptr;
};
