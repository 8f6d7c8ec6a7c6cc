/*
 * Lists the categories and carries the choice back to the content box. CreateItem reads names and
 * counts from the manager each time, so updating the list is enough to show new counts. A choice
 * sets the manager's current category, and the content box then reloads from it if it is the
 * active form. Both a choice and Cancel only hide the popup, so its owner can show it again.
 */
#include "contentbox/PopupContentCategory.h"

#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "app/Pelago.h"
#include "content/PelagoContentManager.h"
#include "contentbox/FormContentBox.h"
#include "form/FormMain.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {
constexpr int kCategoryCount = 7;
FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
}  // namespace

PopupContentCategory::PopupContentCategory(PelagoContentManager* manager) : manager_(manager)
{
    Construct(String(L"IDP_POPUPCATES_NEW"));
    if (ListView* list = List()) {
        list->SetItemProvider(*this);
        list->AddListViewItemEventListener(*this);
    }
    if (auto* cancel = dynamic_cast<Button*>(GetControl(String(L"IDC_BTNCANCEL"), true))) {
        cancel->SetActionId(kActionCancel);
        cancel->AddActionEventListener(*this);
    }
}

// The list calls this object as provider and listener, so it is detached while the object is still
// whole.
PopupContentCategory::~PopupContentCategory()
{
    if (ListView* list = List()) {
        list->RemoveListViewItemEventListener(*this);
        RemoveControl(*list);
    }
}

ListView* PopupContentCategory::List() const
{
    return dynamic_cast<ListView*>(GetControl(String(L"IDC_LISTITEMS"), true));
}

int PopupContentCategory::GetItemCount() { return kCategoryCount; }

// Indexes 0 to 6 give a row; others give null. The list hands the item back through DeleteItem,
// which frees it.
ListItemBase* PopupContentCategory::CreateItem(int index, int)
{
    if (index < 0 || index >= kCategoryCount) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(448, 100), LIST_ANNEX_STYLE_NORMAL);
    String text;
    text.Format(60, L"%ls (%d)", manager_ ? manager_->categoryNames[index].GetPointer() : u"",
                manager_ ? manager_->numcontents[index] : 0);
    Qel::Graphics::Color black(0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(28, 28, 392, 44), index, text, 38, black, black, black, true);
    return item;
}

bool PopupContentCategory::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

result PopupContentCategory::Show()
{
    SetShowState(true);
    result r = Popup::Show();
    // The counts may have changed since the popup was last shown, so the rows are built anew.
    Refresh();
    return r;
}

void PopupContentCategory::Refresh()
{
    if (ListView* list = List()) {
        list->UpdateList();
        list->Invalidate(true);
    }
}

// The category is set before the content box is called, since OnCategoryChanged reads it there.
// Choosing the category already shown reloads nothing, because the call is not forced. An index
// outside 0 to 6 leaves the category alone but still closes the popup.
void PopupContentCategory::Choose(int index)
{
    FormMain* main = MainForm();
    if (main == nullptr) return;
    SetShowState(false);
    if (manager_ && index >= 0 && index < kCategoryCount) manager_->currentCategory = index;
    if (main->GetCurrentFormId() == 2)
        if (auto* box = dynamic_cast<FormContentBox*>(main->GetActiveForm())) box->OnCategoryChanged(false);
    main->GetActiveForm()->Show();
}

void PopupContentCategory::Close()
{
    FormMain* main = MainForm();
    if (main == nullptr) return;
    SetShowState(false);
    main->GetActiveForm()->Show();
}

void PopupContentCategory::OnItemStateChanged(const Qel::Ui::Control&, int index, int, Qel::Ui::ItemStatus status)
{
    if (status == Qel::Ui::ITEM_SELECTED) Choose(index);
}

void PopupContentCategory::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) { Choose(index); }

void PopupContentCategory::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId == kActionCancel) Close();
}
