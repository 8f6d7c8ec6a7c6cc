// The view manager's object, form stack, navigation and tab table.

#include "view/MirelViewManager.h"

#include <algorithm>

#include "CMirelEngInterface.h"
#include "app/Mirel.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "net/CMirelEmergencyUpgrade.h"
#include "response/CMirelRespXmlBase.h"
#include "response/CMirelRespXmlCheckAppUpgrade.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewFactory.h"
#include "view/MirelViewLog.h"
#include "webota/MirelAutoLogin.h"
#include "webota/MirelSignInFollowUp.h"
#include "widget/MirelNotificationPopupManager.h"

#include "Qel/App/AppFrame.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/Application.h"
#include "Qel/App/PackageManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;
using Qel::Base::Integer;

const char* const MirelViewManager::MIREL_APP_ID = "q4mz7rk2wd";
const char* const MirelViewManager::DRAVIK_APP_ID = "t9vx3hn6pa";

namespace {

MirelViewManager* instance = nullptr;

// Gives null for a control that is not a store form, so the frame may hold other controls without
// their being counted as part of the form stack.
MirelFormBase* AsStoreForm(Qel::Ui::Control* control)
{
    return dynamic_cast<MirelFormBase*>(control);
}

void LogListFailure(const char* operation, result r)
{
    MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", operation, GetErrorMessage(r));
}

}  // namespace

MirelViewManager::MirelViewManager() = default;

// Never creates the manager, so code that must not bring it to life can ask here and test for
// null.
MirelViewManager* MirelViewManager::Existing() { return instance; }

// Creates the manager on first use. When Construct fails the half-built object is deleted and null
// is returned, so callers must test the result; the next call tries again from the start.
MirelViewManager* MirelViewManager::Instance()
{
    if (instance != nullptr) return instance;
    auto* created = new MirelViewManager();
    instance = created;   // forms built during construction may ask for it
    result r = created->Construct();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        instance = nullptr;
        delete created;
        return nullptr;
    }
    return instance;
}

void MirelViewManager::RemoveInstance()
{
    MirelViewManager* doomed = instance;
    if (doomed == nullptr) return;
    // The pointer is cleared only after the delete, so forms and popups torn down by the
    // destructor still reach this manager through Existing or Instance, and Instance doesn't build
    // a second one meanwhile.
    delete doomed;
    instance = nullptr;
}

// Subscribing comes last, after every step that can fail, so a failed construction leaves no
// observer registered on an object that Instance is about to delete.
MIResult MirelViewManager::Construct()
{
    MIREL_VIEW_REQUIRE(MirelResourceRepository::Instance());
    // The order of these calls is the tab index: featured is 0, top is 1, category is 2.
    MIREL_VIEW_TRY(AddTabItem(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_FEATUED"), MIREL_FORM_FEATURED));
    MIREL_VIEW_TRY(AddTabItem(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_TOP"), MIREL_FORM_TOP));
    MIREL_VIEW_TRY(AddTabItem(MirelViewUtil::LocalizedString("IDS_DELMA_TAB_CATEGORY"), MIREL_FORM_CATEGORY));
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    frame_ = appFrame ? appFrame->GetFrame() : nullptr;
    MIREL_VIEW_REQUIRE(frame_);
    if (auto* mirel = dynamic_cast<Mirel*>(app)) {
        mirel->SubscribeEventObserver(this);
        subscribed_ = true;
    } else {
        CMirelUtil* util = CMirelUtil::GetInstance();
        if (util) util->SubscribeEventObserver(this);
        subscribed_ = util != nullptr;
    }
    return E_SUCCESS;
}

// Takes things down from the outside in: helpers, then popups, then forms, and only then the
// engine and the shared resources, so the forms go while those still exist. It also runs after a
// failed Construct, where frame_ can be null.
MirelViewManager::~MirelViewManager()
{
    if (subscribed_) {
        if (auto* mirel = dynamic_cast<Mirel*>(Qel::App::Application::GetInstance()))
            mirel->UnSubscribeEventObserver(this);
    }
    autoLogin_.reset();
    signInFollowUp_.reset();
    checkUp_.reset();
    emergencyUpgrade_.reset();
    notificationManager_.reset();
    configReplacement_.reset();
    RemoveAllProductIdByTransactionId();
    formCbList_.clear();
    if (popup_ != nullptr) {
        frame_->HideWindow(*popup_);
        delete popup_;
        popup_ = nullptr;
    }
    ReleaseClosedPopups();
    // Switches whose second half never ran: the new form is not on the frame.
    for (auto& pending : pendingSwitches_) delete pending.second.second;
    pendingSwitches_.clear();
    // Forms waiting for removal are still on the frame, so only the bookkeeping is dropped here;
    // the loop below takes the forms themselves off.
    pendingRemovals_.clear();
    if (frame_ != nullptr) {
        // Removes from the last control down and asks for the count again each time, since every
        // removal shortens the list.
        while (frame_->GetControlCount() > 0) {
            Qel::Ui::Control* top = frame_->GetControl(frame_->GetControlCount() - 1);
            frame_->RemoveControl(*top);
        }
    }
    packageManager_.reset();
    engine_.reset();
    tabNames_.clear();
    tabFormIds_.clear();
    promotionBannerList_.reset();
    MirelResourceRepository::RemoveInstance();
}

// ---- forms on the frame ----

std::vector<MirelFormBase*> MirelViewManager::FormsOnFrame() const
{
    std::vector<MirelFormBase*> forms;
    if (frame_ == nullptr) return forms;
    for (int i = 0; i < frame_->GetControlCount(); ++i)
        if (MirelFormBase* form = AsStoreForm(frame_->GetControl(i))) forms.push_back(form);
    return forms;
}

// Reads the callback list, while FormCount and GetUpperFormId read the frame. The two differ for a
// while: a form being removed leaves the list at once but stays on the frame until its event
// arrives, and a stacked form is on the frame during Load but joins the list only afterwards.
MirelFormBase* MirelViewManager::CurrentForm() const
{
    if (frame_ == nullptr || FormCount() <= 0 || formCbList_.empty()) return nullptr;
    return formCbList_.back();
}

int MirelViewManager::FormCount() const
{
    // Without a frame the count is -1, not 0, so callers compare with <= 0 to cover both cases.
    return frame_ ? static_cast<int>(FormsOnFrame().size()) : -1;
}

int MirelViewManager::GetUpperFormId() const
{
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    return forms.empty() ? -1 : forms.back()->FormId();
}

bool MirelViewManager::ContainsFormInStack(int formId) const
{
    for (MirelFormBase* form : FormsOnFrame())
        if (form->FormId() == formId) return true;
    return false;
}

// Looks by pointer in frame order, bottom first. With forms A, B, C on the frame, C gives B; A,
// the lowest, gives null, as does a form that is not on the frame.
MirelFormBase* MirelViewManager::LowerForm(const MirelFormBase* form) const
{
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    auto it = std::find(forms.begin(), forms.end(), form);
    if (it == forms.end() || it == forms.begin()) return nullptr;
    return *(it - 1);
}

void MirelViewManager::PrintFormStack() const
{
    MIREL_LOG("[MirelView] --------");
    for (MirelFormBase* form : FormsOnFrame()) {
        MIREL_LOG("[MirelView] Form stack: %d", form->FormId());
        form->PrintExpectedTransactionList();
    }
    MIREL_LOG("[MirelView] --------");
}

// The end of the list is the current form, so a form must be attached only once and only when it
// becomes the top one.
MIResult MirelViewManager::AttachToFormCbList(MirelFormBase* form)
{
    if (form == nullptr) return E_INVALID_ARG;
    formCbList_.push_back(form);
    return E_SUCCESS;
}

MIResult MirelViewManager::DetachFromCbList(MirelFormBase* form)
{
    auto it = std::find(formCbList_.begin(), formCbList_.end(), form);
    if (it == formCbList_.end()) return E_OBJ_NOT_FOUND;
    formCbList_.erase(it);
    return E_SUCCESS;
}

// ---- stacking, switching, removing ----

MIResult MirelViewManager::CreateForm(int formId, const MirelViewParam* params, MirelFormBase*& form)
{
    form = MirelViewFactory::CreateFormN(formId);
    MIREL_VIEW_REQUIRE(form);
    // Parameters are copied in before Create, so that Create can already read them.
    if (params != nullptr) form->SetViewParam(*params);
    result r = form->Create();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        // The form has not reached the frame, so it is deleted here. The out parameter is set to
        // null to keep the caller from using it.
        delete form;
        form = nullptr;
        OpenErrorMessageBox(0xFF0B, MIString());
        return r;
    }
    return E_SUCCESS;
}

// Takes the form over: on failure it is deleted or taken off the frame here, and the caller must
// not touch it again.
MIResult MirelViewManager::ShowNewForm(MirelFormBase* form)
{
    result r = frame_->AddControl(*form);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete form;
        return r;
    }
    r = frame_->SetCurrentForm(*form);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        // The frame holds the form by now, so it is undone by removal and not by a delete of our
        // own.
        frame_->RemoveControl(*form);
        return r;
    }
    frame_->RequestRedraw(true);
    return E_SUCCESS;
}

// Puts a new form on top and leaves the ones below on the frame. The form is built first, so if it
// can't be created the code returns before the popup is closed or the lower form's pictures are
// withdrawn.
MIResult MirelViewManager::StackForm(int formId, const MirelViewParam* params)
{
    if (navigationBlocked_) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    MIREL_VIEW_REQUIRE(frame_);
    MirelFormBase* form = nullptr;
    MIREL_VIEW_TRY(CreateForm(formId, params, form));
    if (popup_ != nullptr) ClosePopup(MIREL_POPUP_ANY);
    // The pictures of the form the user leaves give way to the new form's.
    if (MirelFormBase* below = CurrentForm()) below->GiveWayImageRequests();
    MIREL_VIEW_TRY(ShowNewForm(form));
    // Load comes after the form is on the frame and before it is attached, so during Load
    // CurrentForm still names the form below.
    result r = form->Load();
    if (IsFailed(r)) return r;
    r = AttachToFormCbList(form);
    if (IsFailed(r)) {
        LogListFailure("StackForm", r);
        return E_FAILURE;
    }
    return E_SUCCESS;
}

// Replaces the top form in two halves: this one builds the new form and detaches the old, and
// HandleSwitchForm swaps them on the frame when the event arrives. A form that asks to be replaced
// is thus not taken off the frame within its own call, unless the event can't be sent.
MIResult MirelViewManager::SwitchForm(int formId, const MirelViewParam* params)
{
    if (navigationBlocked_) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    if (forms.empty()) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    MirelFormBase* oldForm = forms.back();
    MirelFormBase* newForm = nullptr;
    MIREL_VIEW_TRY(CreateForm(formId, params, newForm));
    if (popup_ != nullptr) ClosePopup(MIREL_POPUP_ANY);
    oldForm->GiveWayImageRequests();
    result r = DetachFromCbList(oldForm);
    if (IsFailed(r)) LogListFailure("SwitchForm", r);

    // The event names the pending switch by a number: the forms stay with the
    // frame and with this object, whatever becomes of an event that is never
    // delivered.
    int token = ++lastToken_;
    pendingSwitches_[token] = {oldForm, newForm};
    auto* args = new ArrayList();
    args->Construct(2);
    args->Add(new Integer(token));
    r = CMirelUtil::GetInstance() ? CMirelUtil::GetInstance()->SendUserEvent(MIREL_EVENT_SWITCH_FORM, args) : E_FAILURE;
    if (IsFailed(r)) {
        // The event cannot travel: finish the switch now.
        args->RemoveAll(true);
        delete args;
        pendingSwitches_.erase(token);
        return HandleSwitchForm(oldForm, newForm);
    }
    // Hides the frame between the two halves; HandleSwitchForm shows it again. The fallback above
    // returns earlier and so never hides it.
    frame_->SetShowState(false);
    return E_SUCCESS;
}

MIResult MirelViewManager::HandleSwitchForm(MirelFormBase* oldForm, MirelFormBase* newForm)
{
    if (oldForm == nullptr || newForm == nullptr) return E_FAILURE;
    // The old form goes before the new one is added, so the frame never holds both. After this
    // line oldForm must not be used.
    result r = frame_->RemoveControl(*oldForm);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete newForm;
        return r;
    }
    frame_->SetShowState(true);
    MIREL_VIEW_TRY(ShowNewForm(newForm));
    // A failed Load doesn't undo the switch: the old form is already gone, so the new one stays
    // and is attached.
    newForm->Load();
    r = AttachToFormCbList(newForm);
    if (IsFailed(r)) LogListFailure("HandleSwitchForm", r);
    return E_SUCCESS;
}

// Closes the top form in two halves, like SwitchForm. The form is detached at once, so CurrentForm
// already gives the one below, while the frame keeps it until HandleRemoveForm runs.
MIResult MirelViewManager::RemoveForm(bool reload)
{
    if (navigationBlocked_) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    if (forms.empty()) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    MirelFormBase* top = forms.back();
    // A top form already detached is on its way out: remove nothing twice.
    if (std::find(formCbList_.begin(), formCbList_.end(), top) == formCbList_.end()) {
        LogListFailure("RemoveForm", E_OBJ_NOT_FOUND);
        return E_FAILURE;
    }
    // What the store holds after a change it never confirmed is read again.
    if (top == unconfirmedChangeForm_) {
        reload = true;
        unconfirmedChangeForm_ = nullptr;
    }
    // Id and return value are read now and carried in the event, because the form is gone by the
    // time the one below is told about them.
    int formId = top->FormId();
    int value = top->ReturnValue();
    if (popup_ != nullptr) ClosePopup(MIREL_POPUP_ANY);
    top->GiveWayImageRequests();
    DetachFromCbList(top);

    int token = ++lastToken_;
    pendingRemovals_[token] = top;
    auto* args = new ArrayList();
    args->Construct(4);
    args->Add(new Integer(formId));
    args->Add(new Integer(reload ? 1 : 0));
    args->Add(new Integer(value));
    args->Add(new Integer(token));
    result r = CMirelUtil::GetInstance() ? CMirelUtil::GetInstance()->SendUserEvent(MIREL_EVENT_REMOVE_FORM, args) : E_FAILURE;
    if (IsFailed(r)) {
        args->RemoveAll(true);
        delete args;
        pendingRemovals_.erase(token);
        return HandleRemoveForm(formId, reload, value, top);
    }
    return E_SUCCESS;
}

// Brings the uncovered form back after the upper one has left the frame. With no store form left
// the application ends.
void MirelViewManager::MakeCurrentAfterRemoval(int formId, bool reload, int returnValue)
{
    if (FormCount() <= 0) {
        Suicide();
        return;
    }
    MirelFormBase* current = CurrentForm();
    if (current == nullptr) return;
    frame_->SetCurrentForm(*current);
    // A reload empties the form and loads it afresh. Otherwise it is only refreshed, and the
    // pictures withdrawn when another form covered it have to be asked for again.
    if (reload) {
        current->Clean();
        current->Load();
    } else {
        current->Refresh();
        current->ResumeImageRequests();
    }
    // Told last, when the form is current and up to date, since its answer may be to open or close
    // another form.
    current->OnUpperFormClosed(formId, returnValue);
}

MIResult MirelViewManager::HandleRemoveForm(int formId, bool reload, int returnValue, MirelFormBase* form)
{
    if (form == nullptr) return E_FAILURE;
    MIREL_VIEW_TRY(frame_->RemoveControl(*form));
    frame_->RequestRedraw(true);
    MakeCurrentAfterRemoval(formId, reload, returnValue);
    return E_SUCCESS;
}

// Removes the top form at once instead of through an event. RemoveAllForms needs this, as its loop
// counts the forms on the frame and a posted removal would not lower that count in time.
MIResult MirelViewManager::RemoveFormForAllRemove(bool reload)
{
    if (navigationBlocked_) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    if (forms.empty()) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    MirelFormBase* top = forms.back();
    int formId = top->FormId();
    int value = top->ReturnValue();
    if (popup_ != nullptr) ClosePopup(MIREL_POPUP_ANY);
    result r = DetachFromCbList(top);
    if (IsFailed(r)) LogListFailure("RemoveFormForAllRemove", r);
    MIREL_VIEW_TRY(frame_->RemoveControl(*top));
    frame_->RequestRedraw(true);
    MakeCurrentAfterRemoval(formId, reload, value);
    return E_SUCCESS;
}

// Closes forms from the top until `keep` are left. With A, B, C and keep 1, C goes and B is
// refreshed, then B goes and A is refreshed; each uncovered form also gets OnUpperFormClosed. With
// keep 0 the last removal ends the application.
MIResult MirelViewManager::RemoveAllForms(int keep)
{
    MIREL_VIEW_REQUIRE(frame_);
    while (FormCount() > keep) {
        result r = RemoveFormForAllRemove(false);
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return r;
        }
    }
    return E_SUCCESS;
}

// Runs the second half of the posted operations. The event carries only numbers, and the forms are
// looked up by token, so an unknown or repeated token finds nothing and is only logged.
void MirelViewManager::HandleUserEvent(Qel::Base::RequestId id, IList* args)
{
    if (id == MIREL_EVENT_RELEASE_POPUPS) {
        // Lowered before the release, so code that runs during it sees no release event
        // outstanding.
        releasePosted_ = false;
        ReleaseClosedPopups();
        return;
    }
    // Reads one number from the event; a missing or foreign entry counts as 0.
    auto number = [&](int index) {
        auto* value = dynamic_cast<Integer*>(args ? args->GetAt(index) : nullptr);
        return value ? value->ToInt() : 0;
    };
    if (id == MIREL_EVENT_SWITCH_FORM) {
        MIREL_LOG("[MirelViewManager]Switchform event catched");
        if (args == nullptr || args->GetCount() < 1) {
            MIREL_LOG("[MirelViewManager]No param");
            return;
        }
        auto pending = pendingSwitches_.find(number(0));
        // Destroys the Integer objects, so every number must have been read before this line.
        args->RemoveAll(true);
        if (pending == pendingSwitches_.end()) {
            MIREL_LOG("[MirelViewManager]Invalid Form base param1");
            return;
        }
        MirelFormBase* oldForm = pending->second.first;
        MirelFormBase* newForm = pending->second.second;
        // Erased before the switch runs, so the destructor can't find and delete a new form that
        // the frame has already taken.
        pendingSwitches_.erase(pending);
        // Kept because HandleSwitchForm takes the old form off the frame, after which its id can't
        // be asked for.
        int oldId = oldForm->FormId();
        if (IsFailed(HandleSwitchForm(oldForm, newForm))) {
            MIREL_LOG("[MirelViewManager]Fail to switch Form");
            return;
        }
        // A remembered target opens on top of the form that followed the splash, so going back
        // from it leads to that form.
        if (oldId == MIREL_FORM_SPLASH) OpenPendingDeepLink();
        return;
    }
    if (id == MIREL_EVENT_REMOVE_FORM) {
        MIREL_LOG("[MirelViewManager]Remove event catched");
        if (args == nullptr || args->GetCount() < 4) {
            MIREL_LOG("[MirelViewManager]No param");
            return;
        }
        int formId = number(0);
        bool reload = number(1) != 0;
        int value = number(2);
        auto pending = pendingRemovals_.find(number(3));
        args->RemoveAll(true);
        if (pending == pendingRemovals_.end()) {
            MIREL_LOG("[MirelViewManager]Invalid Form base param3");
            return;
        }
        MirelFormBase* form = pending->second;
        pendingRemovals_.erase(pending);
        if (IsFailed(HandleRemoveForm(formId, reload, value, form)))
            MIREL_LOG("[MirelViewManager]Fail to remove Form");
    }
}

// Opens at most one target, in the order app, category, product set. If an app id and a category
// id are both remembered, only the app id is used and cleared; the category id stays in the
// configuration.
void MirelViewManager::OpenPendingDeepLink()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    if (config == nullptr) return;
    MIString appId = config->GetInitialAppId();
    MIString categoryId = config->GetInitialCategoryId();
    MIString setId = config->GetInitialProductSetId();
    MirelViewParam params;
    int formId = -1;
    if (!appId.IsEmpty()) {
        // These three ids name product lists and not single products, so they go to the list form
        // under the list parameter; any other id is taken as a product's GUID.
        bool list = appId.Equals(MIString("THEMELIST"), false) || appId.Equals(MIString("TTSLANGUAGEPACKLIST"), false) ||
                    appId.Equals(MIString("FONTLIST"), false);
        formId = list ? MIREL_FORM_PREPOST_PRODUCT_LIST : MIREL_FORM_GUID_PRODUCT_DETAIL;
        params.AddParam(list ? MIREL_PARAM_LIST_ID : MIREL_PARAM_PRODUCT_GUID, appId);
        config->SetInitialAppId(MIString());
    } else if (!categoryId.IsEmpty()) {
        formId = MIREL_FORM_CATEGORY_PRODUCT_LIST;
        params.AddParam(MIREL_PARAM_CATEGORY_ID, categoryId);
        params.AddParam(MIREL_PARAM_CATEGORY_TITLE, MIString());
        config->SetInitialCategoryId(MIString());
    } else if (!setId.IsEmpty()) {
        formId = MIREL_FORM_PRODUCT_SET_LIST;
        params.AddParam(MIREL_PARAM_PRODUCT_SET_ID, setId);
        config->SetInitialProductSetId(MIString());
    }
    // A remembered target opens once: it is cleared as it is opened, so a
    // later return to the splash form does not open it again.
    if (formId != -1) StackForm(formId, &params);
}

// ---- refresh, tabs, life ----

void MirelViewManager::RefreshCurrentView()
{
    if (MirelFormBase* form = CurrentForm()) form->Refresh();
}

// Refreshes the covered forms too, from the bottom up, unlike RefreshCurrentView, which touches
// just the current one.
void MirelViewManager::RefreshAllViews()
{
    if (popup_ != nullptr) popup_->Refresh();
    for (MirelFormBase* form : FormsOnFrame()) form->Refresh();
}

MIResult MirelViewManager::AddTabItem(const MIString& caption, int formId)
{
    tabNames_.push_back(caption);
    tabFormIds_.push_back(formId);
    return E_SUCCESS;
}

// With the three tabs added by Construct, 0 to 2 are valid; -1 or 3 gives E_OUT_OF_RANGE and
// leaves both out parameters as they were.
MIResult MirelViewManager::GetTabItemAt(int index, MIString& caption, int& formId) const
{
    if (index < 0 || index >= TabCount()) {
        MIREL_VIEW_FAILED(E_OUT_OF_RANGE);
        return E_OUT_OF_RANGE;
    }
    caption = tabNames_[static_cast<std::size_t>(index)];
    formId = tabFormIds_[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

int MirelViewManager::TabCount() const
{
    // Names and form ids are parallel lists. If their lengths ever differ the count is 0, so
    // GetTabItemAt refuses every index instead of pairing a caption with the wrong form.
    return tabNames_.size() == tabFormIds_.size() ? static_cast<int>(tabNames_.size()) : 0;
}

// Only asks the application to terminate; callers must return without touching a current form, as
// MakeCurrentAfterRemoval does.
void MirelViewManager::Suicide()
{
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
}

MIResult MirelViewManager::Launch(const MIString& appId)
{
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_TRY(manager->LaunchApplication(appId, nullptr));
    return E_SUCCESS;
}
