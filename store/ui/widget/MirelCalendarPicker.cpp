/*
 * Lets the user pick a day, month or year from a list and keeps the three values consistent. A
 * button press goes through OnActionPerformed to OpenPopup, which creates a popup that fills its
 * list from the picker's current date. The chosen item's id is the new value itself; the popup
 * hands it to the matching setter and asks the picker to close it. Month and year setters end in
 * ClampDay. The picker owns the popup, and the popup only points back, so closing passes through
 * the picker.
 */
#include "widget/MirelCalendarPicker.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Locales/DateTimeSymbols.h"
#include "Qel/Locales/Locale.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/List.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {
// Marks the event that ClosePopup sends to the picker itself to have the closed popup deleted.
constexpr Qel::Base::RequestId RELEASE_POPUP = 1;
}  // namespace

// ---- the picker ----

MirelCalendarPicker::~MirelCalendarPicker() = default;

MIString MirelCalendarPicker::MonthName(int month)
{
    // Months count from 1 but the symbol list from 0, so March (3) is read at index 2. A month out
    // of range gives an empty name.
    if (month < 1 || month > 12) return String();
    Qel::Locales::DateTimeSymbols symbols;
    if (IsFailed(symbols.Construct(Qel::Locales::CALENDAR_GREGORIAN))) {
        Qel::Locales::Locale english(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA);
        if (IsFailed(symbols.Construct(english, Qel::Locales::CALENDAR_GREGORIAN))) return String();
    }
    const Qel::Base::Collection::IList* months = symbols.GetMonths();
    const auto* name = months ? dynamic_cast<const String*>(months->GetAt(month - 1)) : nullptr;
    return name ? *name : String();
}

int MirelCalendarPicker::DaysInMonth(int year, int month)
{
    // 31 is also the answer when the platform cannot tell, so ClampDay then leaves every day up to
    // 31 alone.
    int days = 31;
    if (IsFailed(Qel::Base::DateTime::GetDaysInMonth(year, month, days))) days = 31;
    return days;
}

MIResult MirelCalendarPicker::Construct(Rectangle& bounds, unsigned long style, MIString title)
{
    // The caller's rectangle is changed too, so it can place the next control below. 104 is the
    // title's 34, a gap of 10 and the buttons' 60.
    bounds.height = title.IsEmpty() ? 60 : 104;
    MIREL_VIEW_TRY(Panel::Construct(bounds));
    SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    int top = 0;
    if (!title.IsEmpty()) {
        auto* label = new Qel::Ui::Controls::Label();
        result r = label->Construct(Rectangle(0, 0, bounds.width, 34), title);
        if (!IsFailed(r)) {
            label->SetTextConfig(34, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
            // Light, as the pickers stand on the store's black forms.
            label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
            label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
            label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
            r = AddControl(*label);
        }
        // The label belongs to this method until AddControl succeeds; after that the panel holds
        // it.
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        top = 34 + 10;
    }
    int count = 0;
    for (int bit = 0; bit < 3; ++bit)
        if (style & (1u << bit)) ++count;
    // A style without any of the three bits gives a panel with at most a title; leaving here also
    // avoids dividing by zero below.
    if (count == 0) return E_SUCCESS;
    // Shares the width after taking off the gaps of 10. For 460 and all three buttons, (460 - 20)
    // / 3 = 146, placed at x = 0, 156 and 312; the remaining 2 pixels stay free at the right.
    int width = (bounds.width - 10 * (count - 1)) / count;
    Qel::Base::DateTime today;
    Qel::System::SystemTime::GetCurrentTime(today);
    int x = 0;
    // The order of the ids must match the style bits: bit 0 is the day, bit 1 the month, bit 2 the
    // year.
    const int ids[3] = {MIREL_PICKER_DAY, MIREL_PICKER_MONTH, MIREL_PICKER_YEAR};
    for (int bit = 0; bit < 3; ++bit) {
        if (!(style & (1u << bit))) continue;
        MIREL_VIEW_TRY(AddButton(String(), ids[bit], x, top, width));
        x += width + 10;
    }
    // Year and month first, so that today's day is always valid.
    if (yearButton_) SetYear(today.GetYear());
    if (monthButton_) SetMonth(today.GetMonth());
    if (dayButton_) SetDay(today.GetDay());
    return E_SUCCESS;
}

Qel::Ui::Controls::Button* MirelCalendarPicker::GetButton(int actionId) const
{
    // Null for an unknown id, and also for a part whose style bit was not set.
    switch (actionId) {
    case MIREL_PICKER_DAY: return dayButton_;
    case MIREL_PICKER_MONTH: return monthButton_;
    case MIREL_PICKER_YEAR: return yearButton_;
    default: return nullptr;
    }
}

MIResult MirelCalendarPicker::AddButton(const MIString& text, int actionId, int x, int y, int width)
{
    // Picks the member that will hold the button, so that one path serves all three. An unknown id
    // is refused before anything is created.
    Qel::Ui::Controls::Button** field = actionId == MIREL_PICKER_DAY     ? &dayButton_
                                        : actionId == MIREL_PICKER_MONTH ? &monthButton_
                                        : actionId == MIREL_PICKER_YEAR  ? &yearButton_
                                                                         : nullptr;
    if (field == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    auto* button = new Qel::Ui::Controls::Button();
    result r = button->Construct(Rectangle(x, y, width, 60), text);
    if (!IsFailed(r)) {
        button->AddActionEventListener(*this);
        button->SetActionId(actionId);
        r = AddControl(*button);
    }
    // A button that was not added to the panel is still owned here and has to be deleted.
    if (IsFailed(r)) {
        delete button;
        *field = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    *field = button;
    return E_SUCCESS;
}

void MirelCalendarPicker::SetDay(int day)
{
    // The day is stored as given; a caller passes one that exists in the current month, as the day
    // list and ClampDay do.
    day_ = day;
    if (dayButton_) dayButton_->SetText(Qel::Base::Integer::ToString(day));
}

void MirelCalendarPicker::ClampDay()
{
    // Only ever lowers the day: on 31 March, choosing April gives 30, and going back to March
    // leaves it at 30.
    int last = DaysInMonth(year_, month_);
    if (day_ > last) SetDay(last);
}

void MirelCalendarPicker::SetMonth(int month)
{
    // Stored before ClampDay, which reads month_ to find the last day.
    month_ = month;
    if (monthButton_) {
        String name = MonthName(month);
        if (!name.IsEmpty()) monthButton_->SetText(name);
    }
    ClampDay();
}

void MirelCalendarPicker::SetYear(int year)
{
    year_ = year;
    if (yearButton_) yearButton_->SetText(Qel::Base::Integer::ToString(year));
    // 29 February of a leap year becomes the 28th in another year.
    ClampDay();
}

result MirelCalendarPicker::SetEnabled(bool enable)
{
    result r = Panel::SetEnabled(enable);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // The panel's children, title included, are switched one by one after the panel itself.
    for (int i = 0; i < GetControlCount(); ++i) GetControl(i)->SetEnabled(enable);
    return E_SUCCESS;
}

void MirelCalendarPicker::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    // Button and list ids run in the same order, so the offset carries over: 80001 - 80000 = 1
    // gives 70001, the month list. Any other id opens a popup whose list stays empty.
    if (actionId >= MIREL_PICKER_DAY && actionId <= MIREL_PICKER_YEAR)
        OpenPopup(MIREL_PICKER_LIST_DAY + (actionId - MIREL_PICKER_DAY));
    else
        OpenPopup(MIREL_PICKER_LIST_NONE);
}

MIResult MirelCalendarPicker::OpenPopup(int listType)
{
    // At most one popup is open: an earlier one is closed before the new one is made.
    ClosePopup();
    popup_.reset(new MirelCalendarPickerPopup());
    result r = popup_->Create(static_cast<MirelCalendarPickerPopupListType>(listType), this);
    if (!IsFailed(r)) r = popup_->SetShowState(true);
    if (!IsFailed(r)) r = popup_->Show();
    // A popup that could not be created or shown is dropped, so GetPopup returns null after a
    // failure.
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        popup_.reset();
    }
    return r;
}

void MirelCalendarPicker::ClosePopup()
{
    if (!popup_) return;
    // The popup may be closing from its own list callback: hide it now and
    // delete it once that callback has returned.
    popup_->SetShowState(false);
    closed_ = std::move(popup_);
    if (IsFailed(SendUserEvent(RELEASE_POPUP, nullptr))) closed_.reset();
}

void MirelCalendarPicker::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // Runs in a later turn than ClosePopup, when the popup's own callback is no longer on the
    // stack.
    if (requestId == RELEASE_POPUP) closed_.reset();
    delete args;
}

// ---- the popup ----

MIResult MirelCalendarPickerPopup::Create(MirelCalendarPickerPopupListType listType, MirelCalendarPicker* picker)
{
    if (picker == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    panel_ = new Qel::Ui::Controls::Panel();
    // The height of 10 is provisional; the panel gets its real bounds once the popup has a client
    // area.
    result r = panel_->Construct(Rectangle(0, 0, 388, 10));
    if (IsFailed(r)) {
        delete panel_;
        panel_ = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    panel_->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    listType_ = listType;
    picker_ = picker;
    list_ = new Qel::Ui::Controls::List();
    r = list_->Construct(Rectangle(0, 10, 373, 300), Qel::Ui::Controls::LIST_STYLE_RADIO,
                         Qel::Ui::Controls::LIST_ITEM_SINGLE_TEXT, 80, 0, 373, 0);
    if (!IsFailed(r)) {
        list_->SetName(String("IDC_CALENDAR_LIST"));
        list_->AddItemEventListener(*this);
        r = panel_->AddControl(*list_);
    }
    // The list has not joined the panel yet, so both are deleted separately. Further down,
    // deleting the panel takes the list with it.
    if (IsFailed(r)) {
        delete list_;
        list_ = nullptr;
        delete panel_;
        panel_ = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }

    String title;
    int marked = -1;
    // The item id is the value itself (day, month number or year), which OnItemStateChanged passes
    // on unchanged.
    auto add = [&](const String& text, int id) { return list_->AddItem(&text, nullptr, nullptr, nullptr, id); };
    if (listType == MIREL_PICKER_LIST_DAY) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DAY");
        // Counts the days of the picker's current month, so the list cannot offer a day that month
        // lacks.
        int days = MirelCalendarPicker::DaysInMonth(picker->Year(), picker->Month());
        for (int d = 1; d <= days && !IsFailed(r); ++d) r = add(Qel::Base::Integer::ToString(d), d);
        marked = picker->Day() - 1;
    } else if (listType == MIREL_PICKER_LIST_MONTH) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_MONTH");
        for (int m = 1; m <= 12 && !IsFailed(r); ++m) {
            String name = MirelCalendarPicker::MonthName(m);
            // One missing month name fails the whole popup instead of leaving a gap, which would
            // shift the marked row.
            if (name.IsEmpty()) {
                MIREL_VIEW_NULL();
                r = E_FAILURE;
                break;
            }
            r = add(name, m);
        }
        marked = picker->Month() - 1;
    } else if (listType == MIREL_PICKER_LIST_YEAR) {
        title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_YEAR");
        Qel::Base::DateTime today;
        Qel::System::SystemTime::GetCurrentTime(today);
        // In 2024 the list runs from 1924 to 2123, and the year 2024 is marked at index 2024 -
        // 1924 = 100.
        int first = today.GetYear() - 100;
        for (int y = first; y < first + 200 && !IsFailed(r); ++y) r = add(Qel::Base::Integer::ToString(y), y);
        marked = picker->Year() - first;
    }
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete panel_;
        panel_ = nullptr;
        list_ = nullptr;
        return r;
    }
    // A year outside the listed range has no row: 1900 in a list from 1924 would be index -24, so
    // nothing is marked.
    if (marked >= 0 && marked < list_->GetItemCount()) list_->SetItemChecked(marked, true);

    r = Construct(true, Qel::Graphics::Dimension(388, 320 + 87));
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete panel_;
        panel_ = nullptr;
        list_ = nullptr;
        return r;
    }
    if (!title.IsEmpty()) SetTitleText(title);
    // The client area is known only after Construct and is read after the title has been set.
    Rectangle client = GetClientAreaBounds();
    panel_->SetBounds(Rectangle(0, 0, client.width, client.height));
    r = AddControl(*panel_);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete panel_;
        panel_ = nullptr;
        list_ = nullptr;
    }
    return r;
}

bool MirelCalendarPickerPopup::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed)
{
    // The back key is consumed on press and on release, but only the press closes the popup, and
    // only while it is showing. Other keys are left to the platform.
    if (keyCode != Qel::Ui::KEY_BACK) return false;
    if (pressed && picker_ != nullptr && GetShowState()) picker_->ClosePopup();
    return true;
}

void MirelCalendarPickerPopup::OnItemStateChanged(const Qel::Ui::Control&, int, int itemId, Qel::Ui::ItemStatus)
{
    if (picker_ == nullptr) return;
    if (listType_ == MIREL_PICKER_LIST_DAY) picker_->SetDay(itemId);
    else if (listType_ == MIREL_PICKER_LIST_MONTH) picker_->SetMonth(itemId);
    else if (listType_ == MIREL_PICKER_LIST_YEAR) picker_->SetYear(itemId);
    // Keep this call last: the picker gives up this popup in it, so no member may be used
    // afterwards.
    picker_->ClosePopup();
}
