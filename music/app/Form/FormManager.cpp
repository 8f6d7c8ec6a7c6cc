/*
 * Runs screen changes in two stages: a request is written into the manager's fields and posted as
 * a user event, and the event handler later does the work. Going back takes two events, since Back
 * restores the target from the history and then posts an ordinary switch. SwitchForm reads the
 * fields, not event arguments, so they must stay untouched between posting and arrival. The
 * history stack owns its entries, and an entry being restored moves to m_pHistoryData until the
 * new screen has read it.
 */
#include "Form/FormManager.h"

#include "Form/Base/BaseForm.h"
#include "util/Log.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "FormManager", __VA_ARGS__)

FormManager* FormManager::ms_this = nullptr;

// A second call returns false and leaves the existing manager in place.
bool FormManager::Create(Qel::Ui::Controls::Frame* pFrame) {
    if (ms_this) return false;
    ms_this = new FormManager();
    FormManager* manager = ms_this;
    if (manager->Construct(pFrame)) return true;
    // Without a frame the manager stays, refusing switches.
    return false;
}

FormManager::~FormManager() {
    DropHistoryData();
    m_historyStack.clear();
    // Only the registered instance clears the pointer, so deleting another one would not
    // unregister it.
    if (ms_this == this) ms_this = nullptr;
}

bool FormManager::Construct(Qel::Ui::Controls::Frame* pFrame) {
    if (!pFrame) return false;
    m_pFrame = pFrame;
    if (Form::Construct(0UL) != E_SUCCESS) return false;
    SetName(String(u"FormManager"));
    return pFrame->AddControl(this) == E_SUCCESS;
}

void FormManager::DropHistoryData() {
    delete m_pHistoryData;
    m_pHistoryData = nullptr;
}

// True means the request was recorded, not that the screen is shown: creation can still fail in
// SwitchForm. Any entry waiting to be restored is dropped, because a forward switch must not call
// OnHistoryBack.
bool FormManager::SetCurrentForm(FormType type, bool pushHistory, bool removeOldResource) {
    LOG(LOG_TYPE_INFO, "SetCurrentForm : %d (push %d, remove %d)", type, pushHistory, removeOldResource);
    if (!m_pFrame) return false;
    m_previousFormType = m_currentFormType;
    m_currentFormType = type;
    m_bRemoveOldResource = removeOldResource;
    m_bPushHistory = pushHistory;
    m_bHistoryBack = false;
    DropHistoryData();
    PostSwitch(kSwitchEvent);
    return true;
}

void FormManager::HistoryBack() { PostSwitch(kBackEvent); }

void FormManager::PostSwitch(Qel::Base::RequestId event) {
    // Only events that were really posted are counted, since each count is taken off again on
    // arrival. For a back the count goes 1, 0, then 1 again as Back posts its switch, and 0 when
    // that arrives.
    if (SendUserEvent(event, nullptr) == E_SUCCESS) ++m_nPendingSwitches;
}

// Leaves the newest entry of the type on top: with A, B, C stacked, asking for B leaves A, B. If
// the type is absent the whole history is emptied.
void FormManager::PopHistoryStack(FormType type) {
    while (!m_historyStack.empty() && m_historyStack.back()->m_formType != type) m_historyStack.pop_back();
}

void FormManager::RemoveHistoryStack(FormType type) {
    for (auto it = m_historyStack.begin(); it != m_historyStack.end();)
        it = (*it)->m_formType == type ? m_historyStack.erase(it) : it + 1;
}

HistoryFormData* FormManager::PopHistoryStack() {
    if (m_historyStack.empty()) return nullptr;
    // Ownership passes to the caller. Without release, pop_back would delete the entry being
    // returned.
    HistoryFormData* top = m_historyStack.back().release();
    m_historyStack.pop_back();
    return top;
}

// Takes ownership of the entry. Its m_formType must be set beforehand, because the pair check that
// follows reads it.
bool FormManager::PushHistoryStack(HistoryFormData* data) {
    if (!data) return false;
    m_historyStack.emplace_back(data);
    ApplyExceptionalPush();
    return true;
}

const HistoryFormData* FormManager::GetHistoryAt(int index) const {
    if (index < 0 || index >= GetHistoryCount()) return nullptr;
    return m_historyStack[index].get();
}

// Alternating between a track list and the player keeps one pair in the
// history instead of a growing chain.
void FormManager::ApplyExceptionalPush() {
    if (m_currentFormType != FORM_PLAYER || m_historyStack.size() < 3) return;
    size_t n = m_historyStack.size();
    FormType top = m_historyStack[n - 1]->m_formType;
    FormType second = m_historyStack[n - 2]->m_formType;
    FormType third = m_historyStack[n - 3]->m_formType;
    bool list = top == FORM_ALL_TRACKS || top == FORM_RECENTLY_PLAYED || top == FORM_MY_ALBUM || top == FORM_MY_DEVICE;
    // Example: all tracks, player, all tracks, with the player opening again. With n = 3, indexes
    // 0 and 1 are erased and one all-tracks entry remains.
    if (list && second == FORM_PLAYER && third == top)
        m_historyStack.erase(m_historyStack.begin() + static_cast<long>(n - 3), m_historyStack.begin() + static_cast<long>(n - 1));
}

void FormManager::ApplyExceptionalPop() {
    // After a return to one of these main screens the history starts afresh, so the next back
    // finds it empty and goes to FORM_FEATURED.
    if (m_currentFormType >= FORM_FEATURED && m_currentFormType <= FORM_MY_PAGE) m_historyStack.clear();
}

void FormManager::SetTooltip(const String& text) {
    m_strTooltip = text;
    m_bTooltip = !text.IsEmpty();
}

// Zero stands for no group; it also covers the initial type 0, when no screen has been left yet.
int FormManager::GetResGroupToLoad(FormType type) {
    if (type < 1 || type > 68) return 0;
    if (type == FORM_PLAYER) return RES_GROUP_PLAYER;
    if (type == FORM_DOWNLOADED || type == 57 || type == 62) return 0;
    return RES_GROUP_COMMON;
}

void FormManager::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    LOG(LOG_TYPE_INFO, "OnUserEventReceivedN : %ld (form %d, remove %d)", static_cast<long>(requestId),
        m_currentFormType, m_bRemoveOldResource);
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    if ((requestId == kSwitchEvent || requestId == kBackEvent) && m_nPendingSwitches > 0) --m_nPendingSwitches;
    if (requestId == kSwitchEvent) SwitchForm();
    else if (requestId == kBackEvent) Back();
}

void FormManager::SwitchForm() {
    m_bStarted = true;
    if (!m_pFrame) return;
    if (ResManager* res = ResManager::ms_this) {
        if (m_bRemoveOldResource) res->SetReadyToRemove(GetResGroupToLoad(m_previousFormType));
        res->SetReadyToLoad(GetResGroupToLoad(m_currentFormType));
        if (m_bRemoveOldResource) {
            res->Remove();
            m_bRemoveOldResource = false;
        }
        res->UpdateNetBitmapRefStatus();
        if (res->CheckMaxNetImageMemory()) res->RemoveNetBitmap(true);
        res->Load();
    }
    Qel::Ui::Controls::Form* old = m_pFrame->GetCurrentForm();
    BaseForm* form = Create(m_currentFormType);
    // The form is not on the frame yet, so it has to be deleted here.
    if (form && !form->Construct()) {
        delete form;
        form = nullptr;
    }
    if (!form) {
        // The shown screen stays, and so does its type: a later entry of
        // the history must name the screen that was really left.
        m_currentFormType = m_previousFormType;
        return;
    }
    // The old screen is saved before it is removed, while it can still describe itself. Its entry
    // takes m_previousFormType because m_currentFormType already names the new screen.
    if (m_bPushHistory && old && old != this) {
        if (auto* base = dynamic_cast<BaseForm*>(old)) {
            if (HistoryFormData* data = base->CreateFormData()) {
                data->m_formType = m_previousFormType;
                PushHistoryStack(data);
            }
        }
    }
    m_bPushHistory = false;
    if (old && old != this) m_pFrame->RemoveControl(*old);
    if (m_pFrame->AddControl(form) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "The new form could not be added");
        delete form;
        return;
    }
    m_pFrame->SetCurrentForm(form);
    form->FinalInitializing();
    // Showing a form draws it on this platform: a Draw before it painted the
    // whole screen a second time for nothing.
    form->Show();
    if (m_bHistoryBack) {
        // The entry is deleted right after this call, so a screen must copy what it needs and not
        // keep the pointer.
        form->OnHistoryBack(m_pHistoryData);
        m_bHistoryBack = false;
        DropHistoryData();
        ApplyExceptionalPop();
    }
}

void FormManager::Back() {
    // Backing out also drops a pending wish to see the purchased list, so a later sign-in does not
    // jump there.
    m_bShowPurchasedList = false;
    HistoryFormData* entry = PopHistoryStack();
    m_previousFormType = m_currentFormType;
    m_bRemoveOldResource = false;
    m_bPushHistory = false;
    // Clears an older entry before the popped one takes its place, which would otherwise leak.
    DropHistoryData();
    if (entry) {
        m_currentFormType = entry->m_formType;
        m_bHistoryBack = true;
        m_pHistoryData = entry;
        if (m_currentFormType == FORM_MY_MUSIC) m_nSelectedMyAlbumIndex = -1;
    } else {
        m_currentFormType = FORM_FEATURED;
        m_bHistoryBack = false;
    }
    // Posts directly instead of calling SetCurrentForm, which would reset m_bHistoryBack and
    // delete the entry just stored.
    PostSwitch(kSwitchEvent);
}
