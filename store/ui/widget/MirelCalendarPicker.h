#pragma once
// A small date control: a transparent panel with an optional title and up
// to three buttons (day, month, year) showing the current value. A button
// opens a MirelCalendarPickerPopup with every day of the month, the twelve
// month names or two hundred years around this one; a choice sets the value
// and closes the popup. The date is always a real one: changing the month or
// the year clamps the day to the last day of that month. Main thread.

#include <memory>

#include "MirelTypes.h"

#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/IActionEventListener.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class List; } } }

enum MirelCalendarPickerButtonId { MIREL_PICKER_DAY = 80000, MIREL_PICKER_MONTH = 80001, MIREL_PICKER_YEAR = 80002 };

enum MirelCalendarPickerPopupListType {
    MIREL_PICKER_LIST_NONE = -1,
    MIREL_PICKER_LIST_DAY = 70000,
    MIREL_PICKER_LIST_MONTH = 70001,
    MIREL_PICKER_LIST_YEAR = 70002,
};

class MirelCalendarPicker;

class MirelCalendarPickerPopup : public Qel::Ui::Controls::Popup, public Qel::Ui::IItemEventListener {
public:
    MIResult Create(MirelCalendarPickerPopupListType listType, MirelCalendarPicker* picker);
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    Qel::Ui::Controls::List* GetList() const { return list_; }
    MirelCalendarPickerPopupListType ListType() const { return listType_; }

protected:
    // The back key closes it as a choice not made: the date stays.
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;

private:
    Qel::Ui::Controls::Panel* panel_ = nullptr;
    Qel::Ui::Controls::List* list_ = nullptr;
    MirelCalendarPicker* picker_ = nullptr;
    MirelCalendarPickerPopupListType listType_ = MIREL_PICKER_LIST_NONE;
};

class MirelCalendarPicker : public Qel::Ui::Controls::Panel, public Qel::Ui::IActionEventListener {
public:
    MirelCalendarPicker() = default;
    ~MirelCalendarPicker() override;

    // Style bits: 1 day, 2 month, 4 year. The height of `bounds` becomes
    // 60, or 104 with a title. Shows today's date.
    virtual MIResult Construct(Qel::Graphics::Rectangle& bounds, unsigned long style, MIString title);
    MIResult AddButton(const MIString& text, int actionId, int x, int y, int width);
    virtual void SetDay(int day);
    virtual void SetMonth(int month);
    virtual void SetYear(int year);
    virtual int Day() const { return day_; }
    virtual int Month() const { return month_; }
    virtual int Year() const { return year_; }
    result SetEnabled(bool enable) override;
    virtual MIResult OpenPopup(int listType);
    virtual void ClosePopup();
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    MirelCalendarPickerPopup* GetPopup() const { return popup_.get(); }
    Qel::Ui::Controls::Button* GetButton(int actionId) const;

    // Month names of the phone's locale (English when it has none); empty
    // when even those cannot be had.
    static MIString MonthName(int month);
    static int DaysInMonth(int year, int month);

protected:
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

private:
    void ClampDay();

    std::unique_ptr<MirelCalendarPickerPopup> popup_;
    std::unique_ptr<MirelCalendarPickerPopup> closed_;   // deleted in a later turn
    Qel::Ui::Controls::Button* dayButton_ = nullptr;
    Qel::Ui::Controls::Button* monthButton_ = nullptr;
    Qel::Ui::Controls::Button* yearButton_ = nullptr;
    int day_ = 1;
    int month_ = 1;
    int year_ = 2010;
};
