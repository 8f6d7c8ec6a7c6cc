// A tiny deliverable for the launcher's tests. It writes what it was given
// to "<root>/Home/probe.txt" and then, by its first launch argument:
// "wait" runs until terminated through the control channel, "form" does so
// showing a small form (a readable label, one cut by its box, and a button
// that asks a question in a modal message box), "refuse" fails its start,
// "badarg" returns E_INVALID_ARG without running, "log" writes some 3 MB of
// numbered log lines ("probe line N"), the last "probe done", and
// terminates; "pushes" runs like "wait" holding every push it is given (the
// unread ones at its start, then each one its listener hears) as a line of
// "<root>/Home/pushes.txt", synced before the listener returns, but while
// "<root>/Home/defer-later" exists it leaves a push whose text starts with
// "later" unread, as an application whose storage is full would; while
// "<root>/Home/stall-after-unread" exists it stops after keeping the unread
// ones, before that turn ends, writing "<root>/Home/unread-taken" and
// waiting there to be killed; anything else terminates at once. Its
// terminating step writes "ended" to "<root>/Home/ended.txt".

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"

namespace {

using namespace Qel;

// The form of "form": its button asks a question and shows the answer.
class ProbeForm : public Ui::Controls::Form, public Ui::IActionEventListener {
public:
    result OnInitializing() override {
        using namespace Ui::Controls;
        AddLabel("IDC_FINE", Graphics::Rectangle(16, 16, 440, 60), "A readable label");
        AddLabel("IDC_CUT", Graphics::Rectangle(16, 90, 120, 60), "A label cut by its box");
        answer_ = AddLabel("IDC_ANSWER", Graphics::Rectangle(16, 300, 440, 60), "No answer yet");
        auto* ask = new Button();
        ask->Construct(Graphics::Rectangle(16, 180, 200, 80), "Ask");
        ask->SetName("IDC_ASK");
        ask->AddActionEventListener(*this);
        return AddControl(*ask);
    }
    void OnActionPerformed(const Ui::Control&, int) override {
        Ui::Controls::MessageBox box;
        box.Construct("Question", "Go on?", Ui::Controls::MSGBOX_STYLE_YESNO);
        int modal = -1;
        box.ShowAndWait(modal);
        answer_->SetText(Base::String(("Answered " + std::to_string(modal)).c_str()));
    }

private:
    Ui::Controls::Label* AddLabel(const char* name, const Graphics::Rectangle& r, const char* text) {
        auto* label = new Ui::Controls::Label();
        label->Construct(r, Base::String(text));
        label->SetName(name);
        AddControl(*label);
        return label;
    }
    Ui::Controls::Label* answer_ = nullptr;
};

// What "pushes" keeps: every push, one line each, on the storage before the
// listener returns.
class PushKeeper : public Messaging::IPushManagerListener, public Messaging::IPushEventListener {
public:
    bool Start() {
        if (IsFailed(push_.Construct(*this, *this))) return false;
        std::unique_ptr<Base::Collection::IList> unread(push_.GetUnreadMessagesN());
        for (int i = 0; unread && i < unread->GetCount(); ++i) {
            Take(*static_cast<Messaging::PushMessage*>(unread->GetAt(i)));
        }
        if (unread) unread->RemoveAll(true);
        if (Exists("/Home/stall-after-unread")) StallInThisTurn();
        return true;
    }
    void OnPushMessageReceived(const Messaging::PushMessage& message) override { Take(message); }
    void OnPushServiceRegistered(Base::RequestId, const Base::String&, result, const Base::String&,
                                 const Base::String&) override {}
    void OnPushServiceUnregistered(Base::RequestId, result, const Base::String&, const Base::String&) override {}

private:
    static bool Exists(const char* file) {
        std::string path;
        Host::MapPath(Base::String(file), path);
        return ::access(path.c_str(), F_OK) == 0;
    }
    // The unread ones are kept; the turn that took them never ends.
    [[noreturn]] static void StallInThisTurn() {
        std::string path;
        Host::MapPath(Base::String("/Home/unread-taken"), path);
        ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        for (;;) ::pause();
    }
    void Take(const Messaging::PushMessage& message) {
        if (message.GetText().ToUtf8().rfind("later", 0) == 0 && Exists("/Home/defer-later")) {
            push_.LeaveUnread(message);
            return;
        }
        Keep(message);
    }
    static void Keep(const Messaging::PushMessage& message) {
        std::string path;
        Host::MapPath(Base::String("/Home/pushes.txt"), path);
        std::string line = message.GetText().ToUtf8() + "\n";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) ::fsync(fd);
        ::close(fd);
    }
    Messaging::PushManager push_;
};

class ProbeApp : public App::Application {
public:
    static App::Application* CreateInstance() { return new ProbeApp(); }

    bool OnAppInitializing(App::AppRegistry&) override {
        Base::Collection::IList* args = GetAppArgumentListN();
        std::string first;
        std::string hostPath;
        Host::MapPath(Base::String("/Home/probe.txt"), hostPath);
        std::ofstream out(hostPath);
        out << "name=" << GetAppName().ToUtf8() << "\n";
        out << "id=" << GetAppId().ToUtf8() << "\n";
        for (int i = 0; i < args->GetCount(); ++i) {
            std::string arg = static_cast<Base::String*>(args->GetAt(i))->ToUtf8();
            if (i == 0) first = arg;
            out << "arg=" << arg << "\n";
        }
        delete args;
        if (first == "refuse") return false;
        if (first == "form") {
            Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
            if (!frame) return false;
            auto* form = new ProbeForm();
            form->Construct(Ui::Controls::FORM_STYLE_NORMAL);
            form->SetName("IDF_PROBE");
            return !IsFailed(frame->AddControl(*form));
        }
        if (first == "pushes") {
            pushes_ = std::make_unique<PushKeeper>();
            return pushes_->Start();
        }
        if (first == "log") {
            const std::string filler(90, 'x');
            for (int i = 0; i < 15000; ++i) AppLog("probe line %d %s", i, filler.c_str());
            AppLog("probe done");
        }
        if (first != "wait") Terminate();
        return true;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override {
        pushes_.reset();
        std::string hostPath;
        Host::MapPath(Base::String("/Home/ended.txt"), hostPath);
        std::ofstream(hostPath) << "ended\n";
        return true;
    }

private:
    std::unique_ptr<PushKeeper> pushes_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv) {
    using namespace Qel::Base;
    if (argc > 1 && std::string(argv[1]) == "badarg") return static_cast<int>(E_INVALID_ARG);
    auto* list = new Collection::ArrayList(Collection::ElementOwnership::Owned);
    list->Construct(10);
    for (int i = 0; i < argc; ++i) list->Add(new String(argv[i]));
    result r = Qel::App::Application::Execute(&ProbeApp::CreateInstance, list);
    delete list;
    return static_cast<int>(r);
}
