/*
 * Connects the check rules of the base class to a plain list view. The list asks for its items
 * here and reports changes here; the rules answer by setting marks through the accessors, which
 * add 1 to a row number to step over the select-all row.
 */
#include "Form/MyMusic/CheckedListViewForm.h"

using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

result CheckedListViewForm::OnInitializing() {
    BaseForm::OnInitializing();
    // The list is made only once the bars stand; either failure fails the screen.
    return SetUpBars() && CreateListView() ? E_SUCCESS : E_FAILURE;
}

bool CheckedListViewForm::CreateListView() {
    m_pList = new ListView();
    if (m_pList->Construct(Rectangle(0, 0, 480, ListHeight()), true, false) != E_SUCCESS) {
        delete m_pList;
        // Back to null, because the accessors take a non-null pointer for a usable list.
        m_pList = nullptr;
        return false;
    }
    m_pList->SetName(String(u"IDC_CHECKED_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    AddControl(*m_pList);
    return true;
}

ListItemBase* CheckedListViewForm::CreateItem(int index, int itemWidth) {
    if (index == 0) return CreateSelectAllItem(itemWidth, SelectAllBackgroundId());
    return CreateEntryItem(index - 1, itemWidth);
}

bool CheckedListViewForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void CheckedListViewForm::SetRowChecked(int row, bool check) {
    if (m_pList) m_pList->SetItemChecked(row + 1, check);
}

void CheckedListViewForm::SetSelectAllChecked(bool check) {
    if (m_pList) m_pList->SetItemChecked(0, check);
}

void CheckedListViewForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status) {
    OnRowStateChanged(index == 0, status);
    // The rules may have changed marks on rows other than the one touched, so the whole list is
    // redrawn.
    if (m_pList) m_pList->RequestRedraw();
}
