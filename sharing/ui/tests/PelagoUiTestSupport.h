#pragma once
// The application with its screens, on a real main loop in its own host
// root holding the package resources: signed in as user-1 (not a first
// launch), with the screens' form factory installed. The engine's own
// message boxes (a push registration that cannot reach a push service, for
// one) are answered OK as they open, unless a test answers boxes itself.
// Screens starts its body once the engine's start-up box has come and gone:
// a box shown later closes the one still waiting, so that box, arriving when
// the network says, would otherwise answer a question of the body.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "app/PelagoForms.h"
#include "app/tests/PelagoTestSupport.h"
#include "content/PelagoContentManager.h"

class PelagoUiTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        qeltest::RunShell("rm -rf '" + HostPath("Res") + "' && ln -s '" PELAGO_UI_RESOURCES "' '" + HostPath("Res") + "'");
        PelagoForms::Install();
    }
    void TearDown() override
    {
        FormMain::SetFormFactory(nullptr);
        PelagoTest::TearDown();
    }
    // Stores a content of the type letter; the id it got.
    static Qel::Base::String Save(const wchar_t* type, const wchar_t* title)
    {
        Qel::Base::String id;
        PelagoContentManager::GetInstance()->SaveContent(id, Qel::Base::String(type), Qel::Base::String(L"http://p.example/x"),
                                                         Qel::Base::String(), Qel::Base::String(title),
                                                         Qel::Base::String(L"friend"), Qel::Base::String(L"words"));
        return id;
    }
    // From inside the main loop: answers every box that opens with OK (or
    // with the next answer queued for its text), until StopAnsweringBoxes.
    void AnswerBoxes()
    {
        auto* loop = Qel::Host::EventLoop::Current();
        if (loop == nullptr || !answering_) return;
        if (auto* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
            int answer = Qel::Ui::Controls::MSGBOX_RESULT_OK;
            auto& queued = answers_[box->GetText().ToUtf8()];
            if (!queued.empty()) {
                answer = queued.front();
                queued.pop_front();
            }
            answered_.push_back(box->GetText().ToUtf8());
            box->Close(answer);
        }
        timer_ = loop->AddTimer(std::chrono::milliseconds(10), [this] { AnswerBoxes(); });
    }
    void StopAnsweringBoxes()
    {
        answering_ = false;
        if (auto* loop = Qel::Host::EventLoop::Current()) loop->CancelTimer(timer_);
    }
    // True once the engine's start-up box has been answered: the push token
    // it registered cannot reach the content service here, so after one
    // retry the user is told.
    static bool StartUpBoxAnswered(Pelago& app, FormMain& main)
    {
        if (app.IsProgressingPushRegistering() || app.IsProgressingNotificationChange()) return false;
        if (Qel::Ui::Controls::MessageBox::GetOpenBox() != nullptr) return false;
        for (const auto& box : main.MsgBoxes())
            if (box.text == "Connection failed. Try again later.") return true;
        return false;
    }
    // SignedIn with the engine's boxes answered, the start-up box gone.
    void Screens(const std::function<void(Pelago&, FormMain&)>& body)
    {
        answering_ = true;
        SignedIn(FormMain::kFormContentBox, [&](Pelago& app, FormMain& main) {
            AnswerBoxes();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return StartUpBoxAnswered(app, main); }));
            body(app, main);
            StopAnsweringBoxes();
        });
    }
    // Signed in as user-1 against the content service that the registry
    // lines name, with the engine's boxes answered.
    void ServiceScreens(const std::string& serviceRegistryLines, const std::function<void(Pelago&, FormMain&)>& body)
    {
        SetAccount("user-1", "one@example.com");
        SignInAnswers("Succeeded");
        SetRegistry("[String]\n" + serviceRegistryLines + "one@example.com:LASTLOGINDATE=2026-01-01\n");
        answering_ = true;
        ASSERT_EQ(PelagoTest::Run(NormalLaunch(), [&](Pelago& app, FormMain& main) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
            AnswerBoxes();
            body(app, main);
            StopAnsweringBoxes();
        }), E_SUCCESS);
    }
    // The next box showing that text is answered so.
    void AnswerBox(const std::string& text, int answer) { answers_[text].push_back(answer); }
    bool answering_ = false;
    std::map<std::string, std::deque<int>> answers_;
    // The texts of the boxes answered, in order.
    std::vector<std::string> answered_;
    Qel::Host::EventLoop::TimerId timer_ = 0;

    template <class T> static T* Shown(FormMain& main) { return dynamic_cast<T*>(main.GetActiveForm()); }
    static void SaveScreen(const std::string& name)
    {
        qeltest::RunShell("mkdir -p '" PELAGO_UI_ARTIFACTS "'");
        Qel::Ui::UiDriver().SavePng(std::string(PELAGO_UI_ARTIFACTS) + "/" + name + ".png");
    }
};
