#include "ListByPopup.h"

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "BuddiesView.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

ListByPopup* ListByPopup::__pShown = nullptr;

namespace {

Form* CurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

}  // namespace

void ListByPopup::ReleaseShown() {
    delete __pShown;
    __pShown = nullptr;
}

ListByPopup::~ListByPopup() {
    if (__pShown == this) __pShown = nullptr;
    delete __pPopup;   // owns the list and the button
}

void ListByPopup::SetListByPopup() {
    if (__pShown != this) {
        delete __pShown;
        __pShown = this;
    }
    __pPopup = new Popup();
    __pPopup->Construct(true, Qel::Graphics::Dimension(440, 3 * ROW_HEIGHT + 200));
    __pPopup->SetTitleText(QMRSystemUtil::GetStringTableStr("IDS_BUDDY_LISTBY"));
    const Rectangle area = __pPopup->GetClientAreaBounds();
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, 3 * ROW_HEIGHT), true, false);
    __pList->SetName("IDC_LISTBY_LIST");
    __pList->SetBackgroundColor(Qel::Graphics::Color(255, 255, 255));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    __pPopup->AddControl(*__pList);
    auto* cancel = new Button();
    cancel->Construct(Rectangle((area.width - 200) / 2, 3 * ROW_HEIGHT + 16, 200, 72),
                      QMRSystemUtil::GetStringTableStr("IDS_COMMON_SK_CANCEL"));
    cancel->SetName("IDC_LISTBY_CANCEL");
    cancel->SetActionId(ACTION_CANCEL);
    cancel->AddActionEventListener(*this);
    __pPopup->AddControl(*cancel);
    __cancelKey.Attach(*__pPopup, *cancel, *this);
    __pPopup->SetShowState(true);
    __pPopup->Show();
    __pList->UpdateList();
    if (InitConst::LIST_BY >= 0 && InitConst::LIST_BY < 3) __pList->SetItemChecked(InitConst::LIST_BY, true);
    __pList->Invalidate(true);
}

ListItemBase* ListByPopup::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_RADIO);
    static const char* const kTexts[] = {"IDS_COMMON_NAME", "IDS_BUDDY_GROUP", "IDS_COMMON_INTERACTION"};
    if (index >= 0 && index < 3)
        item->AddElement(Rectangle(20, 0, itemWidth - 100, ROW_HEIGHT), TEXT_ELEMENT,
                         QMRSystemUtil::GetStringTableStr(kTexts[index]));
    return item;
}

bool ListByPopup::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Hidden now; the popup and this chooser go when the next one is shown or
// at termination, after the callback that closed them has returned.
void ListByPopup::Close() {
    if (__pPopup) __pPopup->SetShowState(false);
}

void ListByPopup::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    InitConst::LIST_BY = index;
    Close();
    Form* form = CurrentForm();
    // Only the buddies tab shows the order; elsewhere it is just stored.
    if (form && form->GetName() == String("BUDDY"))
        if (auto* buddies = dynamic_cast<BuddiesView*>(form)) buddies->RedrawListView();
}

void ListByPopup::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId != ACTION_CANCEL) return;
    Close();
    if (Form* form = CurrentForm()) form->Show();
}
