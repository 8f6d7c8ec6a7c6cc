/*
 * Runs the store client's life cycle: start-up creates the event handler, the utility, the view
 * manager and the push link, then stacks the first form, and termination takes them down again.
 * The start mode read from the launch arguments is stored in the configuration, where OnForeground
 * finds it later. User events are offered to HandleLanch first and reach the subscribed observers
 * only if it declines them.
 */
#include "app/Mirel.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "net/CMirelPushManager.h"
#include "util/CMirelUtil.h"
#include "util/MirelStartLog.h"
#include "util/MirelLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewTypes.h"
#include "webota/CMirelWebOTAHelper.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"

using Qel::Base::String;

// Yields null instead of throwing when memory runs out.
Qel::App::Application* Mirel::CreateInstance() { return new (std::nothrow) Mirel(); }

// The cast also gives null when the running application is of another class, so callers must check
// the result.
Mirel* Mirel::Running() { return dynamic_cast<Mirel*>(Qel::App::Application::GetInstance()); }

// Reports success even if the start failed; in that case the application is ended through
// Terminate instead.
bool Mirel::OnAppInitializing(Qel::App::AppRegistry&)
{
    if (!StartUp()) Terminate();
    return true;
}

// Returns false if the event handler or the view manager can't be had, or if the first form can't
// be stacked. A missing utility, push manager or web purchase helper doesn't stop the start.
bool Mirel::StartUp()
{
    // The start's log lines go out together once the splash is drawn.
    MirelStartLog::Hold();
    // Comes first because subscriptions are dropped while there is no handler, and the objects
    // created below may want to subscribe.
    eventHandler_.reset(new (std::nothrow) CMirelEventHandler());
    if (!eventHandler_) return false;
    CMirelUtil::GetInstance();
    MirelViewManager* manager = MirelViewManager::Instance();
    if (manager == nullptr) return false;
    if (CMirelWebOTAHelper* helper = CMirelWebOTAHelper::GetInstance()) {
        if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->AddPushEventObserver(*helper);
    }
    std::unique_ptr<Qel::Base::Collection::IList> args(GetAppArgumentListN());
    EMirelStartMode mode = GetStartupMode(args.get());
    if (args) args->RemoveAll(true);
    CMirelUtil* util = CMirelUtil::GetInstance();
    // The mode has to be stored before the first form is stacked, so that code running from then
    // on reads the right one.
    if (util != nullptr && util->Config() != nullptr) util->Config()->SetStartupMode(mode);
    int first = mode == MIREL_START_MODE_WEB_OTA_DOWNLOAD ? MIREL_FORM_WEB_OTA_PROCESSING : MIREL_FORM_SPLASH;
    return !IsFailed(manager->StackForm(first));
}

// The event handler goes last: an observer that unsubscribes while the views, the helper or the
// utility are being removed still finds it.
bool Mirel::OnAppTerminating(Qel::App::AppRegistry&, bool)
{
    // If the application ends before the splash is drawn, the held lines are let out here.
    MirelStartLog::Release();
    MIREL_LOG("[Mirel] App Terminating!!");
    MirelViewManager::RemoveInstance();
    CMirelWebOTAHelper::RemoveInstance();
    CMirelUtil::RemoveInstance();
    eventHandler_.reset();
    return true;
}

void Mirel::OnForeground()
{
    // The web purchase's processing form has no splash to wait for.
    if (CMirelUtil* util = CMirelUtil::GetInstance(); util && util->Config() &&
        util->Config()->GetStartupMode() == MIREL_START_MODE_WEB_OTA_DOWNLOAD)
        MirelStartLog::Release();
    MIREL_LOG("[MIREL][WEBOTA] App is on Forground!!!");
    // Repeated calls without OnBackground in between refresh nothing. The flag is set only at the
    // end, so a call that finds no view manager leaves it false and the next one tries again.
    if (foreground_) return;
    MirelViewManager* manager = MirelViewManager::Instance();
    if (manager == nullptr) return;
    manager->RefreshCurrentView();
    if (manager->ReadyToUse()) manager->RequestBdPendingJobs();
    foreground_ = true;
}

void Mirel::OnBackground() { foreground_ = false; }

void Mirel::OnLowMemory() { Terminate(); }

// Each path settles the list's ownership: a launch request frees the list with its texts here,
// while any other event passes the list on to the handler, which releases it.
void Mirel::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    MIREL_LOG("[UserEventReceived]0x%x", static_cast<unsigned>(requestId));
    if (!IsFailed(HandleLanch(requestId, args))) {
        // The launch request's texts are consumed here: nobody else takes them.
        if (args) args->RemoveAll(true);
        delete args;
        return;
    }
    if (eventHandler_) {
        eventHandler_->HandleAppEvent(requestId, args);
    } else {
        if (args) args->RemoveAll(false);
        delete args;
    }
}

void Mirel::SubscribeEventObserver(CMirelUserEventObserver* observer)
{
    if (eventHandler_) eventHandler_->Subscribe(observer);
}

void Mirel::UnSubscribeEventObserver(CMirelUserEventObserver* observer)
{
    if (eventHandler_) eventHandler_->UnSubscribe(observer);
}

// Web purchase mode needs exactly three arguments, the third being bracketed pairs with the right
// request type: "{requestType=WebOTADL}" selects it. A missing list, another count, text that
// can't be parsed or another type all mean a normal start. The list is only read and stays with
// the caller.
EMirelStartMode Mirel::GetStartupMode(const Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return MIREL_START_MODE_NORMAL;
    for (int i = 0; i < args->GetCount(); ++i) {
        const auto* text = dynamic_cast<const String*>(args->GetAt(i));
        MIREL_LOG("[MIREL][ORMUL] argument1: %s", text ? text->ToUtf8().c_str() : "");
    }
    if (args->GetCount() != 3) return MIREL_START_MODE_NORMAL;
    const auto* data = dynamic_cast<const String*>(args->GetAt(2));
    if (data == nullptr) return MIREL_START_MODE_NORMAL;
    String copy = *data;
    std::unique_ptr<Qel::Base::Collection::HashMap> map(CMirelUtil::GetParsedPushAppData(copy));
    if (!map) return MIREL_START_MODE_NORMAL;
    String key("requestType");
    const auto* type = dynamic_cast<const String*>(map->GetValue(key));
    // The value still belongs to the map, so it is compared before the entries are freed.
    bool webOta = type != nullptr && type->Equals(String("WebOTADL"), false);
    map->RemoveAll(true);
    if (!webOta) return MIREL_START_MODE_NORMAL;
    MIREL_LOG("[MIREL] It's WEB OTA MODE with appData: %s", copy.ToUtf8().c_str());
    return MIREL_START_MODE_WEB_OTA_DOWNLOAD;
}
