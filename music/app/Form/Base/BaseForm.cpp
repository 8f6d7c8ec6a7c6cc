/*
 * Provides what screens share: a base panel filling the client area, notices, the touch sound, and
 * the handling of back and cancel. Once OnInitializing has set the base panel, AddControl and
 * RemoveControl pass a screen's controls on to it, and changes of orientation or keypad fit it to
 * the client area again. A notice at the foot reserves a band, whose height reaches the screen
 * through OnNoticeBandChanged. Leaving a screen goes through the history of FormManager.
 */
#include "Form/Base/BaseForm.h"

#include <algorithm>

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "BaseForm", __VA_ARGS__)

// The order matters: the notice panel is constructed on the base panel, so that one must exist and
// be attached first. A failure at either end returns an error and leaves the failed member null,
// which the other methods test for.
result BaseForm::OnInitializing() {
    m_pTouchEffect = new Qel::Uix::TouchEffect();
    if (m_pTouchEffect->Construct() != E_SUCCESS) {
        delete m_pTouchEffect;
        m_pTouchEffect = nullptr;
        return E_FAILURE;
    }
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    auto* panel = new Qel::Ui::Controls::Panel();
    panel->Construct(Qel::Graphics::Rectangle(0, 0, client.width, client.height),
                     Qel::Ui::Controls::GROUP_STYLE_NONE);
    panel->SetName(String(u"IDC_BASE_PANEL"));
    LOG(LOG_TYPE_DEBUG, "client area %d x %d", client.width, client.height);
    // Calls the Form version by name, as this panel has to sit on the form itself. m_pBasePanel is
    // set only afterwards.
    Form::AddControl(*panel);
    m_pBasePanel = panel;

    // The notice panel reads its frame pictures with its first notice: a
    // screen that shows none draws without them.
    m_pNotifyPanel = new NotifyPanel();
    result r = m_pNotifyPanel->Construct(m_pBasePanel, 500);
    if (r != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Failed to construct notify panel !!");
        // Construct may fail before or after attaching the panel. An attached one is taken out
        // through its parent; only one without a parent is deleted directly.
        if (m_pNotifyPanel->GetParent()) m_pBasePanel->RemoveControl(*m_pNotifyPanel);
        else delete m_pNotifyPanel;
        m_pNotifyPanel = nullptr;
        return r;
    }
    return E_SUCCESS;
}

result BaseForm::OnTerminating() {
    delete m_pTouchEffect;
    // PlayTouchSound tests this pointer, so a late call does nothing.
    m_pTouchEffect = nullptr;
    SimplePopup::ClosePopup();
    return E_SUCCESS;
}

result BaseForm::AddControl(const Qel::Ui::Control& control) {
    if (m_pBasePanel && &control != m_pBasePanel) return m_pBasePanel->AddControl(control);
    return Form::AddControl(control);
}

result BaseForm::RemoveControl(const Qel::Ui::Control& control) {
    // A control that does not lie within the base panel is removed from the form instead.
    if (m_pBasePanel && &control != m_pBasePanel && m_pBasePanel->IsAncestorOf(control))
        return m_pBasePanel->RemoveControl(control);
    return Form::RemoveControl(control);
}

result BaseForm::SetControlAlwaysAtBottom(Qel::Ui::Control& control, bool atBottom) {
    if (!m_pBasePanel) return E_FAILURE;
    return m_pBasePanel->SetControlAlwaysAtBottom(control, atBottom);
}

void BaseForm::AddTouchEventListener(const Qel::Ui::ITouchEventListener&) {
    Qel::Ui::Control* target = m_pBasePanel ? static_cast<Qel::Ui::Control*>(m_pBasePanel) : this;
    target->AddTouchEventListener(*this);
}

void BaseForm::RemoveTouchEventListener(const Qel::Ui::ITouchEventListener&) {
    Qel::Ui::Control* target = m_pBasePanel ? static_cast<Qel::Ui::Control*>(m_pBasePanel) : this;
    target->RemoveTouchEventListener(*this);
}

// The part of `height` that fits between y and the bottom of the client area, never negative. In
// an area 800 high, a height of 200 at y 700 becomes 100, and at y 900 it becomes 0.
int BaseForm::FitHeight(int y, int height) const {
    return std::max(0, std::min(height, GetClientAreaBounds().height - y));
}

void BaseForm::RecalculateBasePanel() {
    if (!m_pBasePanel) return;
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    m_pBasePanel->SetBounds(0, 0, client.width, client.height);
}

void BaseForm::ShowNotification(const String& text, int y, int durationMs) {
    if (m_pNotifyPanel) m_pNotifyPanel->ShowNotification(text, y, durationMs);
    // A notice placed by y reserves no room, so a band left by an earlier foot notice is given up.
    SetNoticeBand(0);
}

void BaseForm::ShowNoticeAtFoot(const String& text, int durationMs) {
    if (!m_pNotifyPanel || !m_pNotifyPanel->ShowNotification(text, -1, durationMs)) return;
    Qel::Graphics::Rectangle b = m_pNotifyPanel->GetBounds();
    // Moved only after it is shown, since the position depends on the panel's height: 60 high in
    // an area of 800 gives y 740. A panel taller than the area starts at 0, keeping its top
    // visible.
    m_pNotifyPanel->SetBounds(b.x, std::max(0, GetClientAreaBounds().height - b.height), b.width, b.height);
    // The callback captures this form, so it must not run after the form is gone.
    m_pNotifyPanel->SetOnHidden([this] { SetNoticeBand(0); });
    SetNoticeBand(b.height);
}

void BaseForm::SetNoticeBand(int height) {
    // An unchanged height causes no new layout or redraw, so callers may set 0 freely.
    if (height == m_nNoticeBand) return;
    // Stored before the hook runs, so an override already reads the new height.
    m_nNoticeBand = height;
    OnNoticeBandChanged();
    RequestRedraw();
}

void BaseForm::ShowPendingTooltip() {
    FormManager* manager = FormManager::ms_this;
    if (!manager || !manager->m_bTooltip || manager->m_strTooltip.IsEmpty()) return;
    ShowNotification(manager->m_strTooltip, -1, 2000);
    // Emptied after showing, so the IsEmpty test above stops the same tooltip from appearing
    // twice.
    manager->SetTooltip(String());
}

void BaseForm::PlayTouchSound() {
    if (m_pTouchEffect) m_pTouchEffect->PlayDefaultEffect();
}

void BaseForm::ShowNetworkError() {
    String text = StringTable::ms_this ? StringTable::ms_this->GetString(String(u"STR_NETWORK_CONNECTION_ERROR_MSG"))
                                       : String();
    Qel::Ui::Controls::MessageBox box;
    box.Construct(String(), text, Qel::Ui::Controls::MSGBOX_STYLE_NONE, 2000);
    int answer = 0;
    box.ShowAndWait(answer);
}

// True only when the user has been told: the request must be a basket change and its outcome
// marked as in doubt. The mark is not cleared here.
bool BaseForm::TellBasketChangeInDoubt(RequestType type) {
    if (type != REQUEST_TYPE_ADD_TO_BASKET && type != REQUEST_TYPE_DELETE_BASKET_ITEM) return false;
    if (!DataManager::ms_this || !DataManager::ms_this->GetBasketInDoubt()) return false;
    FormText::ShowMessage(FormText::Text(u"STR_BASKET_MSG_CHANGE_UNKNOWN"));
    return true;
}

// The default handling shows nothing and just clears the stored error code and message.
void BaseForm::OnRequestErrorOccurred(RequestType, RequestError, RequestData*) {
    if (!DataManager::ms_this) return;
    DataManager::ms_this->SetErrorCode(String());
    DataManager::ms_this->SetErrorMessage(String());
}

void BaseForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) { RecalculateBasePanel(); }

void BaseForm::OnKeypadShowStatusChanged() { RecalculateBasePanel(); }

// With a change still under way, the form stops listening and tells the user so before going back;
// otherwise it goes back at once.
bool BaseForm::OnPopupLoadingCancelled(int) {
    RequestManager* requests = RequestManager::ms_this;
    if (requests && requests->HasChangeUnderWay(*this)) {
        requests->RemoveRequestEventListener(*this);
        SimplePopup::ClosePopup();
        // Only the address is kept. After the message this form may no longer exist, so the
        // address is compared with the current form before any member is used again.
        const void* shown = this;
        FormText::ShowMessage(FormText::Text(u"STR_STOPPED_WAITING"));
        // The box ran the main loop: the screen may have been left meanwhile.
        FormManager* forms = FormManager::ms_this;
        if (!forms || !forms->m_pFrame || forms->m_pFrame->GetCurrentForm() != shown) return true;
    }
    OnFormBackRequested(*this);
    return true;
}

void BaseForm::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}
