#pragma once
// The base of the library's multi-select screens: a list whose first row
// (or group) selects all, track or play-list rows with a check mark, a
// count bar above the footer and a footer with a confirming item (101) and
// Cancel (102). It keeps the select-all row in step with the other rows,
// draws the count and enables the confirming item while something is
// checked. A subclass owns the list and says what its rows are and what
// the confirming item does. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListTypes.h"
#include "Qel/Ui/Controls/SystemColors.h"

// The element ids of a row of a multi-select list: picture, title and
// second line, and the title's colour.
struct CheckedRowIds {
    int image = 201;
    int title = 202;
    int second = 203;
    // The list's text colour: the rows' background is the list's own.
    Qel::Graphics::Color titleColour = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
};

class CheckedListForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    static constexpr int kConfirmAction = 101;
    static constexpr int kCancelAction = 102;
    static constexpr int kSelectAllText = 200;
    static constexpr int kImageElement = 201;
    static constexpr int kTitleElement = 202;
    static constexpr int kSecondElement = 203;
    static constexpr int kSelectAllBackground = 204;
    static constexpr int kListHeight = 576;
    static constexpr int kCountBarHeight = 38;

    // The three texts of the count bar: none, one and the format of more.
    struct CountTexts {
        const char16_t* none;
        const char16_t* one;
        const char16_t* more;
    };
    using RowIds = CheckedRowIds;

    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The back key (once a popup over the screen is closed) does what Cancel does.
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    // The number of checked rows (the select-all row not counted).
    int CountChecked() const;
    // What the count bar reads now.
    virtual Qel::Base::String GetCountText() const;
    // Sets every row but the select-all row.
    void SetAllItemCheckedList(bool check);
    // The list's height: 576, or less where the client area leaves no room
    // for the count bar under it (which then stands at its bottom).
    int ListHeight() const;
    // Enables the confirming item exactly while a row is checked.
    void UpdateConfirm();

    // The select-all row (background picture and text) and a row of a
    // picture (an element or a bitmap) and two texts; null when the
    // select-all background picture is missing.
    static Qel::Ui::Controls::CustomItem* CreateSelectAllItem(int itemWidth, int backgroundId,
                                                              int textId = kSelectAllText);
    static Qel::Ui::Controls::CustomItem* CreateRow(int itemWidth, const Qel::Ui::Controls::ICustomElement* image,
                                                    const Qel::Graphics::Bitmap* picture, const String& title,
                                                    const String& second, RowIds ids = RowIds());

protected:
    CheckedListForm(const char16_t* title, const char16_t* confirm, CountTexts counts,
                    int confirmAction = kConfirmAction, int cancelAction = kCancelAction)
        : m_pTitleKey(title), m_pConfirmKey(confirm), m_counts(counts), m_nConfirmAction(confirmAction),
          m_nCancelAction(cancelAction) {}

    // Header with the title; footer with the confirming item (disabled) and Cancel.
    bool SetUpBars();
    // The grouped list at (0, 0, 480, 576), indexed, fed and watched as
    // given and added to the screen; null when it cannot be made.
    Qel::Ui::Controls::GroupedListView* CreateGroupedList(Qel::Ui::Controls::IGroupedListViewItemProvider& provider,
                                                          Qel::Ui::Controls::IGroupedListViewItemEventListener& listener);
    // After a tap or a check change on a row: the select-all rules, then a redraw.
    void OnRowStateChanged(bool selectAllRow, Qel::Ui::Controls::ListItemStatus status);

    virtual int GetRowCount() const = 0;   // rows without the select-all row
    virtual bool IsRowChecked(int row) const = 0;
    virtual void SetRowChecked(int row, bool check) = 0;
    virtual bool IsSelectAllChecked() const = 0;
    virtual void SetSelectAllChecked(bool check) = 0;
    virtual void OnConfirm() = 0;
    // Whether the rows are there to count (a screen may wait for them).
    virtual bool HasRows() const { return true; }

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;

private:
    bool AllRowsChecked() const;

    const char16_t* m_pTitleKey;
    const char16_t* m_pConfirmKey;
    CountTexts m_counts;
    int m_nConfirmAction;
    int m_nCancelAction;
};
