/*
 * Opens the first form for a start mode: the disclaimer for registration, a chat for a launch that
 * names one, or a tab. A chat start that finds no chat falls back to the normal start. The launch
 * values in InitConst must be set before FormInit runs.
 */
#include "StartForm.h"

#include <string>

#include "ChattingView.h"
#include "DbManager.h"
#include "InitConst.h"
#include "InitialApp.h"
#include "LaunchDisclaimer.h"
#include "PushHandler.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SingleTone.h"

using Qel::Base::String;

namespace {
bool HasFormManager() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    return frame && frame->GetControl(String("FormMgr")) != nullptr;
}
}  // namespace

// The tab form is started first and the chat is pushed after it.
void StartForm::OpenChat(int chatNo) {
    AppStartForm(1);
    auto* chat = new ChattingView();
    chat->Init(chatNo);
    PushForm(chat);
}

void StartForm::FormInit(int startMode) {
    // Nothing can be opened before the form manager is in the frame.
    if (!HasFormManager()) return;
    SingleTone::GetInstance()->SetpQueueFlag(false);
    if (startMode == InitialApp::START_REGISTRATION) {
        InitStartForm(new LaunchDisclaimer());
        return;
    }
    if (startMode == InitialApp::START_CHAT && InitConst::PUSH_LAUNCHED != 1) {
        // A buddy named by another application: its chat when the buddy is
        // known, else the normal start.
        DbManager* db = SingleTone::GetInstance()->__pDbManager;
        // Without a database the number stays 0, which counts as an unknown buddy.
        int buddyNo = db ? db->GetBuddyNO(InitConst::PUSH_LAUNCH_MESSAGE) : 0;
        if (buddyNo > 0) {
            AppStartForm(1);
            auto* chat = new ChattingView();
            // The chat is opened by buddy, not by chat number: buddy 57 is passed as chat 0 and
            // the text "57".
            chat->Init(0, String(std::to_string(buddyNo).c_str()));
            PushForm(chat);
            return;
        }
        // Also makes the push branch below be skipped, since the launch message holds a buddy here
        // and not a push.
        startMode = InitialApp::START_NORMAL;
    }
    if (startMode == InitialApp::START_CHAT) {
        PushHandler* push = SingleTone::GetInstance()->__pPushHandler;
        int chatNo = 0;
        if (push) {
            push->GetUnreadPushMessage();
            chatNo = push->ProcessStartPushMessage(InitConst::PUSH_LAUNCH_MESSAGE);
        }
        if (chatNo > 0) {
            OpenChat(chatNo);
            // Cleared because this chat is already open; otherwise a later notification event in
            // Parlo could open it a second time.
            InitConst::LastPushChatNO = 0;
            return;
        }
        startMode = InitialApp::START_NORMAL;
    }
    // Both fallbacks end here; any other mode opens no form.
    if (startMode == InitialApp::START_NORMAL) AppStartForm(0);
}
