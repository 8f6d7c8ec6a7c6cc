/*
 * Gives the application's forms their navigation and their bars. The static calls find the form
 * manager inside the application frame and hand it a request with an argument list, either as a
 * user event through Post or directly through SwitchToForm. The other methods build the header,
 * footer or tab bar, whose taps arrive at OnActionPerformed, and the back key can be routed there
 * too. footerActions_ and backKeyAction_ describe the footer as it stands now, so resetting the
 * footer resets them as well.
 */
#include "BaseForm.h"

#include <algorithm>

#include "FormMgr.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "RoomLineSweep.h"
#include "SettingsView.h"
#include "SingleTone.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

Qel::Ui::Controls::Frame* AppFrameFrame() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    return appFrame ? appFrame->GetFrame() : nullptr;
}

// The manager is looked up by its control name on each call instead of being cached, so callers
// must expect null when there is no frame or no such control in it.
FormMgr* Manager() {
    Qel::Ui::Controls::Frame* frame = AppFrameFrame();
    return frame ? dynamic_cast<FormMgr*>(frame->GetControl(String("FormMgr"))) : nullptr;
}

// A null element gives an empty list, not a null one. The caller must pass the list on or free it
// together with its element.
ArrayList* ListOf(Object* element) {
    auto* list = new ArrayList();
    list->Construct(10);
    if (element) list->Add(element);
    return list;
}

// Takes over the list whatever happens: an accepted event carries it away, otherwise it is freed
// here. With deleteElements true the elements go too, so a form that could not be sent does not
// leak. A null list is allowed.
void Post(long id, IList* list, bool deleteElements) {
    // Background slices of a room's old lines wait until the change is drawn.
    SingleTone::GetInstance()->GetRoomLineSweep().Postpone();
    FormMgr* manager = Manager();
    if (manager && manager->SendUserEvent(id, list) == E_SUCCESS) return;
    if (list) list->RemoveAll(deleteElements);
    delete list;
}

}  // namespace

using Qel::Graphics::Color;
// The header, its buttons, the footer's items and the selected tab are a
// deeper orange than the first palette (236, 134, 30; 255, 145, 45;
// 230, 140, 16; 240, 140, 0): white texts on those were too pale to read
// (contrast 2.2 to 2.6); on these they are 3.4 and above.
const Color BaseForm::HeaderColor(190, 95, 10, 255), BaseForm::HeaderButtonColor(214, 110, 20, 255),
    BaseForm::HeaderButtonPressColor(169, 91, 21, 255), BaseForm::FooterBackColor(62, 39, 15, 255),
    BaseForm::FooterFrontColor(190, 95, 10, 255), BaseForm::FooterFrontPressColor(150, 70, 5, 255),
    BaseForm::FooterDisableColor(128, 128, 128, 255), BaseForm::FooterDisableTextColor(235, 235, 235, 255),
    BaseForm::TabBackColor(62, 39, 15, 255),
    BaseForm::TabFrontColor(190, 95, 10, 255), BaseForm::ConTextColor(255, 146, 28, 255),
    BaseForm::ConTextPressColor(234, 168, 81, 255);

// Relies on the three tab events having consecutive ids in tab order: tab 2 sends
// EVENT_TAB_BUDDIES + 2. Other numbers are dropped, since they would reach some unrelated event.
void BaseForm::TabbarSelected(int tab) {
    if (tab < 0 || tab > 2) return;
    Post(FormMgr::EVENT_TAB_BUDDIES + tab, nullptr, true);
}

// Owns the form from the call on: it is deleted when there is no frame or the frame refuses it, so
// the caller must not use the pointer afterwards without knowing that it was added.
void BaseForm::AddForm(BaseForm* form) {
    Qel::Ui::Controls::Frame* frame = AppFrameFrame();
    if (form == nullptr || frame == nullptr) {
        delete form;
        return;
    }
    form->Initialize();
    if (frame->AddControl(*form) != E_SUCCESS) delete form;
}

// Takes ownership of the form. Without a manager it is deleted at once, before a list is made for
// it.
void BaseForm::PushForm(BaseForm* form) {
    if (form == nullptr) return;
    if (Manager() == nullptr) {
        delete form;
        return;
    }
    Post(FormMgr::EVENT_PUSH, ListOf(form), true);
}

void BaseForm::Pop(IList* args) {
    Qel::Ui::Controls::Frame* frame = AppFrameFrame();
    // The manager is itself a control of this frame, so three controls mean the manager and two
    // others. With fewer, nothing is popped and the arguments, already handed over by the caller,
    // are freed here.
    if (frame == nullptr || frame->GetControlCount() < 3) {
        if (args) args->RemoveAll(true);
        delete args;
        return;
    }
    Post(FormMgr::EVENT_POP, args, true);
}

void BaseForm::RemoveForm(int n) { Post(FormMgr::EVENT_REMOVE, ListOf(new Integer(n)), true); }

void BaseForm::AppStartForm(int tab) {
    FormMgr* manager = Manager();
    if (manager == nullptr) return;
    // Goes straight to the manager, not through Post. Tab 0 is passed as a null list, any other
    // tab as a boxed number.
    manager->SwitchToForm(FormMgr::EVENT_START, tab == 0 ? nullptr : ListOf(new Integer(tab)));
    if (tab != 0) InitConst::CURRENT_TAB = 1;
}

// Takes ownership of the form, like PushForm, but calls the manager directly with EVENT_PUSH_ALONE
// instead of sending an event.
void BaseForm::InitStartForm(BaseForm* form) {
    FormMgr* manager = Manager();
    if (manager == nullptr || form == nullptr) {
        delete form;
        return;
    }
    manager->SwitchToForm(FormMgr::EVENT_PUSH_ALONE, ListOf(form));
}

void BaseForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (Manager() == nullptr) return;
    switch (actionId) {
    case ACTION_TAB_BUDDIES:
    case ACTION_TAB_CHAT:
    case ACTION_TAB_MYPAGE:
        // The tab actions are consecutive, so the difference is the tab's index. With CURRENT_TAB
        // at 1, a tap on ACTION_TAB_BUDDIES + 1 gives 1 and is ignored, while ACTION_TAB_BUDDIES +
        // 2 requests tab 2.
        if (InitConst::CURRENT_TAB != actionId - ACTION_TAB_BUDDIES) TabbarSelected(actionId - ACTION_TAB_BUDDIES);
        break;
    case ACTION_BACK:
        Pop();
        break;
    default:
        break;
    }
}

void BaseForm::SetTabKey() { BuildTabBar(InitConst::CURRENT_TAB, "BaseForm::SetTabKey()"); }

void BaseForm::SetTabKey(int index) { BuildTabBar(index, "BaseForm::SetTabKey(int mIndex)"); }

// The label serves only as an argument for the badge refresh. Does nothing on a form without a
// footer.
void BaseForm::BuildTabBar(int index, const char* label) {
    using namespace Qel::Ui::Controls;
    Footer* bar = GetFooter();
    if (bar == nullptr) return;
    // Old items must go first, or a second call would put three more tabs behind the existing
    // ones. Clearing backKeyAction_ makes the back key pop the form again.
    bar->RemoveAllItems();
    bar->RemoveAllButtons();
    bar->RemoveBackButton();
    backKeyAction_ = 0;
    bar->SetColor(TabBackColor);
    bar->SetItemColor(BUTTON_ITEM_STATUS_PRESSED, TabFrontColor);
    bar->SetItemColor(BUTTON_ITEM_STATUS_HIGHLIGHTED, TabFrontColor);
    // The order ties three things together: entry i is the text for action ACTION_TAB_BUDDIES + i
    // and for tab icon i, so a tab can only be moved in all of them at once.
    static const char* const keys[3] = {"IDS_BUDDY_BUDDIES", "IDS_CAHTLIST_TITLE", "IDS_MYPAGE"};
    SingleTone* single = SingleTone::GetInstance();
    bar->SetStyle(FOOTER_STYLE_TAB);
    for (int i = 0; i < 3; ++i) {
        FooterItem item;
        item.Construct(ACTION_TAB_BUDDIES + i);
        item.SetText(QMRSystemUtil::GetStringTableStr(String(keys[i])));
        item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, single->GetTabIcon(i, false));
        item.SetIcon(BUTTON_ITEM_STATUS_PRESSED, single->GetTabIcon(i, true));
        item.SetIcon(BUTTON_ITEM_STATUS_HIGHLIGHTED, single->GetTabIcon(i, true));
        bar->AddItem(item);
    }
    bar->AddActionEventListener(*this);
    // Selecting comes after the loop because the index refers to the items just added.
    bar->SetItemSelected(index);
    QMRSystemUtil::RefreshFooterBadge(String(label));
}

// The tap comes back to OnActionPerformed with the caller's id. The base version ignores ids other
// than the tabs and back, so a form using this button must handle its id itself, for instance by
// calling OpenSettings.
void BaseForm::SetSettingsButton(int actionId) {
    using namespace Qel::Ui::Controls;
    Header* header = GetHeader();
    if (header == nullptr) return;
    ButtonItem button;
    button.Construct(BUTTON_ITEM_STYLE_TEXT, actionId);
    button.SetText(QMRSystemUtil::GetStringTableStr(String("IDS_SETTINGS_SETTINGS")));
    header->SetButton(BUTTON_POSITION_RIGHT, button);
    header->AddActionEventListener(*this);
}

void BaseForm::OpenSettings() { PushForm(new SettingsView()); }

// Keeps the size of the client area but drops its offset: an area at (0, 100) of 480 x 600 becomes
// (0, 0, 480, 600).
Qel::Graphics::Rectangle BaseForm::GetClientRect() const {
    Qel::Graphics::Rectangle area = GetClientAreaBounds();
    return Qel::Graphics::Rectangle(0, 0, area.width, area.height);
}

void BaseForm::SetOrientationType() {
    SetOrientation(Qel::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
}

// Zero means that no action is set, so an action with id 0 cannot be put on the back key. A set
// action runs through OnActionPerformed as if it came from the footer; without a footer to name as
// the source, the form is popped instead.
void BaseForm::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    Qel::Ui::Controls::Footer* footer = GetFooter();
    if (backKeyAction_ != 0 && footer != nullptr) OnActionPerformed(*footer, backKeyAction_);
    else Pop();
}

// Must succeed before items or buttons are added, because the style chosen here decides whether
// there is a footer at all; the helpers quietly do nothing when their bar is missing.
result BaseForm::ConstructWithBars(const char* titleKey, bool footer) {
    using namespace Qel::Ui::Controls;
    unsigned long style = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | (footer ? FORM_STYLE_FOOTER : 0);
    result r = Construct(style);
    if (r != E_SUCCESS) return r;
    if (Header* header = GetHeader()) header->SetTitleText(QMRSystemUtil::GetStringTableStr(String(titleKey)));
    if (Footer* bar = GetFooter()) {
        bar->SetBackButton();
        bar->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
    return E_SUCCESS;
}

void BaseForm::AddFooterItem(int actionId, const char* textKey, bool enabled) {
    Qel::Ui::Controls::Footer* bar = GetFooter();
    if (bar == nullptr) return;
    Qel::Ui::Controls::FooterItem item;
    item.Construct(actionId);
    item.SetText(QMRSystemUtil::GetStringTableStr(String(textKey)));
    bar->AddItem(item);
    // Recorded in the same order as the items, so a position in footerActions_ is the item's index
    // in the footer. This has to precede the disabling below, which finds the item through it.
    footerActions_.push_back(actionId);
    if (!enabled) SetFooterItemEnabled(actionId, false);
}

// Turns the action id into an item index: with ids 7 and 9 added in that order, 9 switches item 1.
// An unknown id changes nothing.
void BaseForm::SetFooterItemEnabled(int actionId, bool enabled) {
    Qel::Ui::Controls::Footer* bar = GetFooter();
    for (size_t i = 0; bar && i < footerActions_.size(); ++i) {
        if (footerActions_[i] == actionId) bar->SetItemEnabled(static_cast<int>(i), enabled);
    }
}

// Also takes this form off as the header's listener, so whoever refills the header must add it
// again for the taps to arrive. SetSettingsButton does so, SetHeaderIconButton does not. Returns
// null when there is no header.
Qel::Ui::Controls::Header* BaseForm::ResetHeader() {
    using namespace Qel::Ui::Controls;
    Header* header = GetHeader();
    if (header == nullptr) return nullptr;
    header->RemoveActionEventListener(*this);
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetColor(HeaderColor);
    header->SetButtonColor(BUTTON_ITEM_STATUS_NORMAL, HeaderButtonColor);
    header->SetButtonColor(BUTTON_ITEM_STATUS_PRESSED, HeaderButtonPressColor);
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(String());
    header->SetDescriptionText(String());
    return header;
}

void BaseForm::SetHeaderIconButton(Qel::Ui::Controls::ButtonPosition position, int actionId,
                                   const Qel::Graphics::Bitmap* normal, const Qel::Graphics::Bitmap* pressed) {
    using namespace Qel::Ui::Controls;
    Header* header = GetHeader();
    if (header == nullptr) return;
    ButtonItem button;
    button.Construct(BUTTON_ITEM_STYLE_ICON, actionId);
    button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
    // Without a pressed picture the button's pressed icon is simply left unset.
    if (pressed) button.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
    header->SetButton(position, button);
}

// Empties the footer, takes this form off as its listener and forgets the recorded actions and
// back key action along with the items. Callers must therefore set all of these again afterwards.
// keepColours leaves the present colours alone.
Qel::Ui::Controls::Footer* BaseForm::ResetFooter(bool keepColours) {
    using namespace Qel::Ui::Controls;
    Footer* footer = GetFooter();
    if (footer == nullptr) return nullptr;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    footer->RemoveBackButton();
    footer->RemoveActionEventListener(*this);
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footerActions_.clear();
    backKeyAction_ = 0;
    if (!keepColours) {
        footer->SetColor(FooterBackColor);
        footer->SetButtonColor(BUTTON_ITEM_STATUS_NORMAL, FooterFrontColor);
        footer->SetButtonColor(BUTTON_ITEM_STATUS_PRESSED, FooterFrontPressColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_NORMAL, FooterFrontColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_PRESSED, FooterFrontPressColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_DISABLED, FooterDisableColor);
        // Off, but legible: pale on the grey of an item that is off (3.3:1).
        footer->SetItemTextColor(BUTTON_ITEM_STATUS_DISABLED, FooterDisableTextColor);
    }
    return footer;
}

void BaseForm::PlaceEmptyTab(Qel::Ui::Control& picture, Qel::Ui::Control& line, const Qel::Graphics::Rectangle& area) {
    constexpr int kSide = 240, kLine = 42, kMargin = 8;
    const int w = area.width, h = area.height;
    // The picture's top is two fifths of the spare height and the line starts at its lower edge.
    // With h = 800 the picture is at 224 and the line at (112 + 120) * 2 = 464, which is 224 +
    // 240.
    const int lineY = ((h - kSide) / 5 + kSide / 2) * 2;
    if ((h - kSide) / 5 * 2 >= 0 && lineY + kLine <= h) {
        picture.SetBounds(Qel::Graphics::Rectangle((w - kSide) / 2, (h - kSide) / 5 * 2, kSide, kSide));
        line.SetBounds(Qel::Graphics::Rectangle(0, lineY, w, kLine));
        return;
    }
    // Too low for the full picture: it shrinks to what the line and three margins leave. With h =
    // 270 the side is 270 - 42 - 24 = 204, the picture starts at 8 and the line at 220, ending 8
    // above the bottom. Below 66 the side stays 0 instead of turning negative.
    const int side = std::max(0, std::min(kSide, h - kLine - 3 * kMargin));
    picture.SetBounds(Qel::Graphics::Rectangle((w - side) / 2, kMargin, side, side));
    line.SetBounds(Qel::Graphics::Rectangle(0, 2 * kMargin + side, w, kLine));
}

// Makes no entry in footerActions_, so SetFooterItemEnabled cannot find this item by its id.
void BaseForm::AddFooterText(Qel::Ui::Controls::Footer& footer, int actionId, const String& text) {
    Qel::Ui::Controls::FooterItem item;
    item.Construct(actionId);
    item.SetText(text);
    footer.AddItem(item);
}

void BaseForm::SetFooterBack(Qel::Ui::Controls::Footer& footer) {
    SetFormBackEventListener(this);
    footer.SetBackButton();
}

// Call this after ResetFooter or BuildTabBar, since both set the action back to zero.
void BaseForm::SetBackKeyAction(int actionId) {
    SetFormBackEventListener(this);
    backKeyAction_ = actionId;
}
