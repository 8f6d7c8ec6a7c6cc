#pragma once
// Form 1008, the keyword search. A search bar on top; every change of its
// text forgets the answers still awaited and asks for suggestions
// (`autoCompleteSearch`, at most 25), listed with the typed length
// highlighted; a suggestion opens its product. The keypad's search key runs
// the search (`searchProductList`): product rows paged by 25 with a sort
// order chosen in the sort popup from the footer. Keywords are sent as typed;
// the request encoder escapes them. A suggestion that fails says nothing:
// the user goes on typing and searches. Main thread.

#include <vector>

#include "form/MirelPageableProductListFormBase.h"

#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Listeners.h"

class MirelSearchListForm : public MirelSortableProductListFormBase,
                            public Qel::Ui::Controls::ISearchBarEventListener,
                            public Qel::Ui::ITextEventListener,
                            public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int ACTION_SORT = 4099;
    static constexpr int SEARCH_BAR_HEIGHT = 72;
    static constexpr int SUGGESTION_COUNT = 25;

    MirelSearchListForm();
    ~MirelSearchListForm() override;

    MIResult Create() override;
    MIResult Load() override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult Clean() override;
    MIResult CreateHeader() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
    MIResult CreateList() override { return E_SUCCESS; }
    MIResult CreateListItemFormat(int) override { return E_SUCCESS; }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                        const Qel::Ui::TouchEventInfo& info) override;
    virtual MIResult CreateSearchBar();
    MIResult SendInitialRequest() override { return SendSearchProductRequest(); }
    virtual MIResult SendSearchProductRequest();
    virtual MIResult SendAutoCompleteRequest();
    // The suggestion of row `index`: the keyword's first characters (as many
    // as the bar holds) highlighted, the rest grey.
    virtual MIResult DrawAutocompleteProductTitle(MirelProductListItem* item, int index);
    MIResult SetSortbyButtonEnabled(bool enabled);

    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action) override;
    void OnKeypadClosed(Qel::Ui::Control&) override {}
    void OnKeypadOpened(Qel::Ui::Control&) override {}
    void OnKeypadWillOpen(Qel::Ui::Control&) override {}
    void OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnTextValueChanged(const Qel::Ui::Control& source) override;

    Qel::Ui::Controls::SearchBar* SearchBar() const { return searchBar_; }
    bool SuggestionMode() const { return suggestionMode_; }
    int SortIndex() const { return sortIndex_; }
    const std::vector<MIString>& Suggestions() const { return suggestions_; }

private:
    // Closes the keypad and puts the bar back into normal mode.
    void LeaveInput();

    Qel::Ui::Controls::SearchBar* searchBar_ = nullptr;
    Qel::Ui::Controls::Panel* content_ = nullptr;
    MIString searchText_;
    bool suggestionMode_ = false;
    // The keywords of the suggestion rows, by row.
    std::vector<MIString> suggestions_;
    // The transaction of the suggestion request last sent.
    int suggestionTransaction_ = 0;
    int sortIndex_ = 0;
};
