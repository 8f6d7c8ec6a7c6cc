/*
 * Drives the application's life: start-up, foreground and background changes, relaunch by a
 * notification, and the end. Launch arguments become the InitConst launch values, which the first
 * form reads to choose what to open. Start-up stores a pending start mode, and the first
 * foreground uses it up to load the data. After that, foreground and background changes go on to
 * SingleTone's tasks.
 */
#include "Parlo.h"

#include <memory>

#include "ChattingView.h"
#include "FormMgr.h"
#include "InitConst.h"
#include "InitialApp.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/AppRegistry.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StartForm.h"
#include "StringTable.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;

const char* const Parlo::PUSH_ARGUMENT = "Parlo:PUSH";
const char* const Parlo::LOOKUP_SETTING = "PARLO_LOOKUP_URL";

namespace {
// Ends a list this class owns, elements first; null is accepted, so callers need not test for it.
void DeleteList(IList* list) {
    if (list == nullptr) return;
    list->RemoveAll(true);
    delete list;
}

// A deployment may name its own lookup server (enciphered like the
// built-in addresses) in the application registry.
void ApplyLookupSetting(Qel::App::AppRegistry& registry) {
    String lookup;
    // A value that is absent or empty leaves the built-in addresses as they are.
    if (registry.Get(String(Parlo::LOOKUP_SETTING), lookup) != E_SUCCESS || lookup.IsEmpty()) return;
    // Both addresses change under one hold of the lock, so code that takes the same lock never
    // sees only one replaced.
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    SMSConst::GU_URL = SMSConst::GUS_URL = lookup;
}
}  // namespace

Qel::App::Application* Parlo::CreateInstance() { return new Parlo(); }

Parlo::~Parlo() { QMRSystemUtil::RemoveAllLeftAtEnd(); }

bool Parlo::OnAppInitializing(Qel::App::AppRegistry& appRegistry) {
    if (QMRSystemUtil::CheckDebugFile())
        QMRSystemUtil::WriteLog("App Version :: v%ls", InitConst::PARLO_VERSION.GetPointer());
    StringTable::Create();
    ApplyLookupSetting(appRegistry);
    // Must come before FormInit, which reads the launch values stored here.
    AnalyzeArgument();
    int startMode = InitialApp::IdentifyApp();
    auto* manager = new FormMgr();
    manager->Initialize();
    // The manager has to be in the frame before FormInit, which looks there for a control named
    // FormMgr and opens nothing without it.
    GetAppFrame()->GetFrame()->AddControl(*manager);
    StartForm().FormInit(startMode);
    // The added 1 keeps 0 free to mean nothing pending: start mode 0 is stored as 1, and
    // AppDataLoad gets this raised value.
    __nPendingStartMode = startMode + 1;
    return true;
}

// Reads only the entries at 1 and 2; a shorter list, or an entry that is not a String, leaves the
// launch values untouched.
void Parlo::AnalyzeArgumentList(const IList* args) {
    if (args == nullptr || args->GetCount() < 3) return;
    auto* a = dynamic_cast<const String*>(args->GetAt(1));
    auto* b = dynamic_cast<const String*>(args->GetAt(2));
    if (a == nullptr || b == nullptr) return;
    // Tested first, so the messenger's own marker is never stored as a push text.
    if (*b == String(PUSH_ARGUMENT)) return;
    // Without PARLO in the last entry, that entry is the push message itself (kind 1). With it,
    // the entry before names a buddy (kind 2), stripped of slashes: "/kim" becomes "kim".
    if (!b->Contains(String("PARLO"))) {
        InitConst::PUSH_LAUNCHED = 1;
        InitConst::PUSH_LAUNCH_MESSAGE = *b;
        return;
    }
    String buddy = *a;
    buddy.Replace(String("/"), String(""));
    InitConst::PUSH_LAUNCHED = 2;
    InitConst::PUSH_LAUNCH_MESSAGE = buddy;
}

void Parlo::AnalyzeArgument() {
    IList* args = GetAppArgumentListN();
    // The cast also yields null for a null list, so nothing is read then.
    if (dynamic_cast<ArrayList*>(args) != nullptr) AnalyzeArgumentList(args);
    DeleteList(args);
}

void Parlo::OnForeground() {
    if (__nPendingStartMode != 0) {
        int pending = __nPendingStartMode;
        // Cleared before the load, so a foreground change arriving during it cannot start a second
        // one.
        __nPendingStartMode = 0;
        InitialApp::AppDataLoad(pending);
    }
    InitConst::IS_BACKGROUND = false;
    SingleTone::GetInstance()->OnForegroundTask();
}

void Parlo::OnBackground() {
    InitConst::IS_BACKGROUND = true;
    SingleTone::GetInstance()->OnBackgroundTask();
    InitialApp::SetBadgeFromUnread();
}

void Parlo::OnUserEventReceivedN(Qel::Base::RequestId requestId, IList* args) {
    // Runs the foreground work first, so a pending data load has been started before a chat is
    // opened.
    OnForeground();
    if (args == nullptr) return;
    if (static_cast<int>(requestId) == EVENT_NOTIFICATION_LAUNCH && InitConst::LastPushChatNO > 0) {
        StartForm start;
        start.FormTab(1);
        auto* chat = new ChattingView();
        chat->Init(InitConst::LastPushChatNO);
        start.FormPush(chat);
        // Used up here, so the next relaunch does not open the same chat again.
        InitConst::LastPushChatNO = 0;
    }
    DeleteList(args);
}

bool Parlo::OnAppTerminating(Qel::App::AppRegistry&, bool) {
    InitConst::SYNC_LOADING_CHECK = 0;
    InitialApp::TerminateApp();
    return true;
}

void Parlo::SetMessageBox(const String& text) {
    Qel::Ui::Controls::MessageBox box;
    if (box.Construct(String(""), text, Qel::Ui::Controls::MSGBOX_STYLE_OK, 300000) != E_SUCCESS) return;
    int answer = 0;
    box.ShowAndWait(answer);
}
