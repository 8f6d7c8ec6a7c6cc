#pragma once
// The chat screens' form tests: a host root with the messenger's resources,
// the form manager in the frame under a stand-in chat room that records the
// user events it receives, and a watcher that reads and closes the message
// boxes the forms wait on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BaseForm.h"
#include "FormMgr.h"
#include "ParloTestApplication.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SingleTone.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

namespace parlotest {

// A form that stands in for the chat room: every user event it gets, as
// "id arg arg ...".
class RecordingForm : public BaseForm {
public:
    bool Initialize() override {
        if (ConstructWithBars("IDS_CAHTLIST_TITLE", true) != E_SUCCESS) return false;
        SetName(Qel::Base::String("Room"));
        return true;
    }
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        std::string line = std::to_string(id);
        for (int i = 0; args && i < args->GetCount(); ++i) {
            auto* text = dynamic_cast<Qel::Base::String*>(args->GetAt(i));
            auto* number = dynamic_cast<Qel::Base::Integer*>(args->GetAt(i));
            line += " " + (text ? text->ToUtf8() : number ? std::to_string(number->ToInt()) : "?");
        }
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
        events.push_back(line);
    }
    std::vector<std::string> events;
};

// Closes every message box a form waits on, keeping "title|text|timeout":
// with the given answers in turn, then with 0.
class BoxWatcher {
public:
    explicit BoxWatcher(std::vector<int> answers = {}) : answers_(std::move(answers)) { Arm(); }
    ~BoxWatcher() { *alive_ = false; }
    std::vector<std::string> boxes;

private:
    void Arm() {
        std::shared_ptr<bool> alive = alive_;
        Qel::Host::EventLoop::Current()->AddRealTimer(std::chrono::milliseconds(2), [this, alive] {
            if (!*alive) return;
            if (auto* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
                boxes.push_back(box->GetTitleText().ToUtf8() + "|" + box->GetText().ToUtf8() + "|" +
                                std::to_string(box->GetTimeout()));
                Qel::Ui::Controls::MessageBox::AnswerOpenBox(next_ < answers_.size() ? answers_[next_++] : 0);
            }
            Arm();
        });
    }
    std::vector<int> answers_;
    size_t next_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
inline std::string Current() {
    auto* form = TheFrame()->GetCurrentForm();
    return form ? form->GetName().ToUtf8() : "";
}
inline bool Reach(const std::string& name) {
    return qeltest::RunLoopUntil([&] { return Current() == name; }, std::chrono::seconds(30));
}

// The body on the main loop with the form manager and the stand-in room as
// the current form; the application ends as the messenger's does, so a call
// still unanswered then (a read confirmation) goes with it.
inline void RunInRoom(const std::function<void(RecordingForm&)>& body) {
    ASSERT_EQ(qeltest::RunOnMainLoop(&ParloTestApplication::CreateInstance, [&] {
                  auto* manager = new FormMgr();
                  manager->Initialize();
                  TheFrame()->AddControl(*manager);
                  auto* room = new RecordingForm();
                  BaseForm::InitStartForm(room);
                  ASSERT_TRUE(Reach("Room"));
                  body(*room);
                  SingleTone::DeleteSelf();
              }),
              E_SUCCESS);
}

// Pushes the form under that name and waits until it is shown.
inline void Open(BaseForm* form, const char* name) {
    form->SetName(Qel::Base::String(name));
    BaseForm::PushForm(form);
    ASSERT_TRUE(Reach(name));
}

class MediaFormTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        StringTable::ms_this.LoadStringTable();
    }
    void TearDown() override {
        SingleTone::DeleteSelf();
        StringTable::ms_this.Clear();
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
        HostRootTest::TearDown();
    }
    void OnRoom(const std::function<void(RecordingForm&)>& body) { RunInRoom(body); }
    static std::string Current() { return parlotest::Current(); }
    static bool Reach(const std::string& name) { return parlotest::Reach(name); }
    static void Open(BaseForm* form, const char* name) { parlotest::Open(form, name); }
    bool Exists(const std::string& relative) {
        return qeltest::RunShell("test -e '" + HostPath(relative) + "' && echo y") == "y";
    }
};

}  // namespace parlotest
