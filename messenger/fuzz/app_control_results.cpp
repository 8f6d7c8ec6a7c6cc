// Feeds application-control answers of any length and content to the chat
// room popup's result handler, first on a popup of its own and then inside
// a chat room opened on a scratch store (a buddy, a text, a failed text and
// a picture message): the insert menu's answer reaching the room (a path to
// attach), the room's own answer handler (the location settings), and the
// popups' results to the room (resend, send through the phone's messaging,
// delete, emoticon) with rows and values from the input. The first two bytes
// pick the answering control and operation (a known one or the input's own
// text), the third the result kind; the rest becomes the result list, one
// element per line, a line starting with "#" an element that is not a
// string. Whatever arrives, the handlers read only what is there.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "BaseForm.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "FormMgr.h"
#include "InitConst.h"
#include "QMRChatMessagePopup.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StringTable.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::ElementOwnership;

namespace {

const wchar_t* const kControls[] = {Qel::App::APPCONTROL_MEDIA,    Qel::App::APPCONTROL_CAMERA,
                                    Qel::App::APPCONTROL_CONTACT,  Qel::App::APPCONTROL_CALENDAR,
                                    Qel::App::APPCONTROL_SETTINGS, Qel::App::APPCONTROL_CALL};
const wchar_t* const kOperations[] = {Qel::App::OPERATION_PICK, Qel::App::OPERATION_CAPTURE, L"",
                                      Qel::App::OPERATION_DEFAULT};

String Pick(const wchar_t* const* known, int count, uint8_t selector, const std::string& own) {
    if (selector < count * 40) return String(known[selector % count]);
    return String::FromUtf8(own);
}

struct Input {
    String control, operation;
    int kind = 0;
    std::vector<std::string> lines;
};

// The result list of the lines; "#" lines become numbers.
ArrayList* ResultsN(const Input& in) {
    auto* results = new ArrayList(ElementOwnership::Owned);
    results->Construct(10);
    for (const std::string& line : in.lines) {
        if (!line.empty() && line[0] == '#') results->Add(new Qel::Base::Integer(std::atoi(line.c_str() + 1)));
        else results->Add(new String(String::FromUtf8(line)));
    }
    return results;
}

// A scratch host root with the messenger's resources, made once.
void PrepareRoot() {
    static bool ready = [] {
        char folder[] = "/tmp/parlo-room-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr || Qel::Host::SetHostRoot(folder) != E_SUCCESS) std::abort();
        std::string copy = std::string("mkdir -p '") + folder + "/Res' && cp -r '" PARLO_RES_DIR "/.' '" + folder +
                           "/Res/'";
        if (std::system(copy.c_str()) != 0) std::abort();
        InitConst::UID = "user-0001";
        InitConst::MSISDN = "491700000001";
        InitConst::IS_BACKGROUND = false;
        return true;
    }();
    (void)ready;
}

// The scratch store, opened once (its key derivation is slow) with a
// one-to-one chat; each input starts from the same three messages: a text,
// a failed text and a picture. Returns the chat number.
int SeedStore(DbManager*& store) {
    static DbManager* db = nullptr;
    static int chat = 0;
    if (db == nullptr) {
        if (!SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031")) std::abort();
        db = new DbManager();
        if (db->Construct() != E_SUCCESS) std::abort();
        chat = db->StartChat(db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
    }
    delete db->ExecuteSqlWithQuery(String("DELETE FROM CHAT_MESSAGE"));
    db->SaveChatMessage(chat, String("hello [^^]"), String());
    int failed = db->SaveChatMessage(chat, String("not sent"), String());
    db->UpdateMessageStatus(db->GetMsgID(failed), 4);
    db->SaveMediaMessage(chat, 1, String("/Home/none.jpg"));
    store = db;
    return chat;
}

void Spin(int ms) {
    if (Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current())
        loop->RunUntil([] { return false; }, std::chrono::milliseconds(ms));
}

// The room's own handlers, on the main loop.
void InRoom(const Input& in) {
    DbManager* store = nullptr;
    int chat = SeedStore(store);
    SingleTone::GetInstance()->__pDbManager = store;
    StringTable::ms_this.LoadStringTable();
    // Boxes the handlers show close at once.
    for (int i = 0; i < 32; ++i) Qel::Ui::Controls::MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
    auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    // The screen stays dark: the forms and handlers run as they would,
    // without a whole-screen paint for every control drawn.
    frame->SetShowState(false);
    auto* manager = new FormMgr();
    manager->Initialize();
    frame->AddControl(*manager);
    auto* room = new ChattingView();
    if (room->Init(chat) != E_SUCCESS) std::abort();
    BaseForm::PushForm(room);
    Qel::Host::EventLoop::Current()->RunUntil([&] { return frame->GetCurrentForm() == room; },
                                              std::chrono::seconds(5));
    if (frame->GetCurrentForm() != room) std::abort();
    // The insert menu's answer: the popup goes back to the room.
    room->OnActionPerformed(*room, ChattingView::ACTION_MORE_INSERT);
    if (QMRChatMessagePopup* popup = room->GetPopup()) {
        ArrayList* results = ResultsN(in);
        popup->OnAppControlCompleted(in.control, in.operation, results);
        results->RemoveAll(true);
        delete results;
    }
    Spin(5);
    // The room's own answer handler.
    ArrayList* results = ResultsN(in);
    room->OnAppControlCompleted(in.control, in.operation, results);
    room->OnAppControlCompleted(in.control, in.operation, nullptr);
    results->RemoveAll(true);
    delete results;
    Spin(5);
    // A popup's result: the popup, the kind, then the input's elements.
    if (frame->GetCurrentForm() == room) {
        auto* args = new ArrayList(ElementOwnership::Owned);
        args->Construct(6);
        args->Add(new QMRChatMessagePopup());
        args->Add(new Qel::Base::Integer(in.kind));
        ArrayList* values = ResultsN(in);
        while (values->GetCount() > 0 && args->GetCount() < 6) {
            args->Add(values->GetAt(0));
            values->RemoveAt(0, false);
        }
        values->RemoveAll(true);
        delete values;
        room->OnUserEventReceivedN(QMRChatMessagePopup::EVENT_RESULT, args);
        Spin(5);
    }
    Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
    // The store outlives the input; the singleton does not.
    SingleTone::GetInstance()->__pDbManager = nullptr;
    SingleTone::DeleteSelf();
}

// The application for one input: the room's part runs once the loop runs.
const Input* g_input = nullptr;

class FuzzApplication : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance() {
        auto* app = new FuzzApplication();
        Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Main();
        if (loop) {
            loop->Post([loop] {
                loop->Post([] {
                    InRoom(*g_input);
                    Qel::App::Application::GetInstance()->Terminate();
                });
            });
        }
        return app;
    }
    bool OnAppInitializing(Qel::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 16384) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    Input in;
    for (size_t start = 0; start <= rest.size() && in.lines.size() < 64;) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        in.lines.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    in.control = Pick(kControls, 6, data[0], in.lines.empty() ? std::string() : in.lines.front());
    in.operation = Pick(kOperations, 4, data[1], in.lines.size() > 1 ? in.lines[1] : std::string());
    in.kind = static_cast<int8_t>(data[2]) % 6;
    // The popup alone, without a room.
    {
        ArrayList* results = ResultsN(in);
        QMRChatMessagePopup popup;
        popup.OnAppControlCompleted(in.control, in.operation, results);
        popup.OnAppControlCompleted(in.control, in.operation, nullptr);
        results->RemoveAll(true);
        delete results;
    }
    PrepareRoot();
    g_input = &in;
    Qel::Base::Collection::ArrayList arguments(ElementOwnership::Owned);
    arguments.Construct(1);
    arguments.Add(new String("Parlo"));
    if (Qel::App::Application::Execute(&FuzzApplication::CreateInstance, &arguments) != E_SUCCESS) std::abort();
    g_input = nullptr;
    SingleTone::DeleteSelf();
    return 0;
}
