// The IM client's start-up and its buddy list: the time from entering the
// application framework (what QelMain does) to the drawn login form and
// the resident memory then, next to a bare platform application with one
// empty form and to one doing the platform work of the login form (its
// stores, sound, texts and pictures, a form of the same controls); and building the grouped buddy list of 2,000 contacts in 20
// groups (the controller's model from the stores) next to sqlite3 running
// the same queries on the same database file.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Media/Player.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "store/ContactDatabase.h"
#include "store/ContactIconModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"
#include "screens/BuddyController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

namespace fs = std::filesystem;

namespace {

std::string FreshRoot(const char* name)
{
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::create_directories(root + "/Res");
    for (const auto& entry : fs::directory_iterator(IM_RES_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    return root;
}

bool LoginShown()
{
    Qel::Ui::Controls::Form* form = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
    return form != nullptr && form->GetName() == Qel::Base::String("LoginScreen");
}

void BM_ImClientToLoginForm(benchmark::State& state)
{
    std::string root = FreshRoot("im-start-bench");
    SelectImBuild(kGtalkBuild, nullptr);   // no binding: nothing leaves the machine
    qelbench::WarmProcess(state);
    long rss = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        bool shown = false;
        qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
            shown = qelbench::Reach(state, LoginShown, "the login form");
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rss = qelbench::ResidentKiB();
            IMManager::ForgetScreensForTests();   // the next start makes its own screens
        }, {"LumoraIM"});
        IMManager::ResetForTests();
        if (!shown) break;
        state.SetIterationTime(seconds);
    }
    qelbench::ReportResident(state, rss);
    fs::remove_all(root);
}

void BM_BarePlatformAppStart(benchmark::State& state)
{
    std::string root = FreshRoot("im-bare-bench");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

// The platform work of the login form without the IM client: the unread
// push messages asked for, the six stores the client opens at start (through
// their own thin database classes: the platform database, its file and its
// table) and the saved account read, the new-message sound opened in a
// player, the form's texts and its nine pictures loaded, and a form of the
// same controls (header with title and icon, footer item, scroll panel with
// two labels, two edit fields, four switches, three buttons and, in a build
// without a binding, the notice) with its two progress popups built, drawn.
class LoginFormWork : public qelbench::BareApp,
                      public Qel::Messaging::IPushManagerListener,
                      public Qel::Messaging::IPushEventListener,
                      public Qel::Media::IPlayerEventListener {
public:
    static Qel::App::Application* CreateInstance() { return new LoginFormWork(); }
    ~LoginFormWork() override
    {
        delete signingIn_;
        delete signingOut_;
        if (frames_) frames_->RemoveAll(true);
        delete frames_;
    }
    void OnPushServiceRegistered(Qel::Base::RequestId, const Qel::Base::String&, result, const Qel::Base::String&,
                                 const Qel::Base::String&) override
    {
    }
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, const Qel::Base::String&,
                                   const Qel::Base::String&) override
    {
    }
    void OnPushMessageReceived(const Qel::Messaging::PushMessage&) override {}
    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}

    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        using namespace Qel::Ui::Controls;
        Qel::Messaging::PushManager push;
        if (push.Construct(*this, *this) == E_SUCCESS) {
            std::unique_ptr<Qel::Base::Collection::IList> unread(push.GetUnreadMessagesN());
            if (unread) unread->RemoveAll(true);
        }
        const BuildProfile& build = ImBuild();
        ContactDatabase contacts(build.stores.contacts);
        ContactIconDatabase icons(build.stores.icons);
        GroupDatabase groups(build.stores.groups);
        MessageDatabase messages(build.stores.messages);
        SavedMessagesDatabase saved(build.stores.savedMessages);
        PropertiesDatabase properties(build.stores.properties, build.propertiesColumns);
        std::unique_ptr<Properties> account(properties.GetSavedProperties());
        player_ = std::make_unique<Qel::Media::Player>();
        if (player_->Construct(*this) == E_SUCCESS && player_->OpenFile(Qel::Base::String(build.newMessageSound), true) == E_SUCCESS)
            player_->SetLooping(false);

        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        Footer* footer = form->GetFooter();
        footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        for (FooterItem* item : {&signIn_, &overlaySignIn_, &hide_}) item->Construct(1);
        signIn_.SetText(Text("IDS_SIGN_IN"));
        overlaySignIn_.SetText(Text("IDS_SIGN_IN"));
        hide_.SetText(Text("IDS_HIDE"));
        footer->AddItem(signIn_);
        Header* header = form->GetHeader();
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(build.titleId));
        std::unique_ptr<Qel::Graphics::Bitmap> icon(Bitmap(build.titleIcon));
        if (icon) header->SetTitleIcon(icon.get());
        const int w = form->GetClientAreaBounds().width;
        auto* panel = new ScrollPanel();
        panel->Construct(Qel::Graphics::Rectangle(0, 0, w, form->GetClientAreaBounds().height));
        form->AddControl(panel);
        const int top = build.name == std::string("GTalk") && !IMManager::GetRequestController() ? Notice(*panel, w) : 0;
        FieldLabel(*panel, top, w, Text(build.accountIdLabelId));
        Field(*panel, top + 56, w, EDIT_FIELD_STYLE_EMAIL, account ? account->GetUserName() : Qel::Base::String());
        FieldLabel(*panel, top + 156, w, Text("IDS_PASSWD"));
        Field(*panel, top + 212, w, EDIT_FIELD_STYLE_PASSWORD, Qel::Base::String());
        int y = top + 324;
        for (const char* id : {"IDS_SAVE_PASSWD", "IDS_AUTO_SIGN_IN", "IDS_SIGN_IN_AS_INVISIBLE", "IDS_PUSH_SUPPORT"}) {
            auto* check = new CheckButton();
            check->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING,
                             BACKGROUND_STYLE_NONE, false, Text(id), GROUP_STYLE_NONE);
            panel->AddControl(check);
            y += 102;
        }
        y = top + 742;
        for (const char* id : {"IDS_ABOUT", "IDS_NOTICES", "IDS_RESET_ACCOUNT"}) {
            auto* button = new Button();
            button->Construct(Qel::Graphics::Rectangle(56, y, w - 112, 100), Text(id));
            panel->AddControl(button);
            y += 110;
        }
        frames_ = new Qel::Base::Collection::ArrayList();
        frames_->Construct(10);
        for (int i = 0; i < 8; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "progressing%02d_big.png", i);
            std::unique_ptr<Qel::Graphics::Bitmap> frame(Bitmap(name));
            if (frame) frames_->Add(new AnimationFrame(*frame, 200));
        }
        signingIn_ = ProgressPopup(332, Qel::Base::String());
        auto* cancel = new Button();
        cancel->Construct(Qel::Graphics::Rectangle(48, 204, 360, 68), Text("IDS_OVERLAY_CANCEL"));
        signingIn_->AddControl(cancel);
        signingOut_ = ProgressPopup(264, Text("IDS_SIGNING_OUT"));
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        return true;
    }

private:
    Qel::Base::String Text(const char* id)
    {
        Qel::Base::String text;
        GetAppResource()->GetString(Qel::Base::String(id), text);
        return text;
    }
    Qel::Graphics::Bitmap* Bitmap(const char* name) { return GetAppResource()->GetBitmapN(Qel::Base::String(name)); }

    static void FieldLabel(Qel::Ui::Controls::ScrollPanel& panel, int y, int w, const Qel::Base::String& text)
    {
        auto* label = new Qel::Ui::Controls::Label();
        label->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 56), text);
        label->SetTextConfig(32, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        panel.AddControl(label);
    }
    static void Field(Qel::Ui::Controls::ScrollPanel& panel, int y, int w, Qel::Ui::Controls::EditFieldStyle style,
                      const Qel::Base::String& text)
    {
        auto* field = new Qel::Ui::Controls::EditField();
        field->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 100), style, Qel::Ui::Controls::INPUT_STYLE_OVERLAY,
                         false, 100);
        field->SetText(text);
        panel.AddControl(field);
    }
    // The notice of a build without a binding, its height measured for
    // its wrapped lines; the height the fields move down.
    int Notice(Qel::Ui::Controls::ScrollPanel& panel, int w)
    {
        const Qel::Base::String text = Text("IDS_NO_PROTOCOL_BINDING");
        Qel::Graphics::Font font;
        font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30);
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(text, text.GetLength(), extent);
        const int h = (extent.width / (w - 24) + 1) * font.GetMaxHeight() + 16;
        auto* notice = new Qel::Ui::Controls::Label();
        notice->Construct(Qel::Graphics::Rectangle(12, 8, w - 24, h - 16), text);
        notice->SetTextConfig(30, Qel::Ui::Controls::LABEL_TEXT_STYLE_BOLD);
        panel.AddControl(notice);
        return h;
    }
    Qel::Ui::Controls::Popup* ProgressPopup(int height, const Qel::Base::String& text)
    {
        using namespace Qel::Ui::Controls;
        auto* popup = new Popup();
        popup->Construct(false, Qel::Graphics::Dimension(464, height));
        const int wp = popup->GetClientAreaBounds().width;
        auto* animation = new Animation();
        animation->Construct(Qel::Graphics::Rectangle((wp - 80) / 2, 44, 80, 80), *frames_);
        animation->SetRepeatCount(10000);
        popup->AddControl(animation);
        auto* label = new Label();
        label->Construct(Qel::Graphics::Rectangle(0, 164, wp, 40), text);
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        popup->AddControl(label);
        return popup;
    }

    Qel::Ui::Controls::FooterItem signIn_, overlaySignIn_, hide_;
    Qel::Base::Collection::ArrayList* frames_ = nullptr;
    Qel::Ui::Controls::Popup* signingIn_ = nullptr;
    Qel::Ui::Controls::Popup* signingOut_ = nullptr;
    std::unique_ptr<Qel::Media::Player> player_;
};

void BM_ImLoginFormWork_Anchor(benchmark::State& state)
{
    std::string root = FreshRoot("im-form-work-bench");
    SelectImBuild(kGtalkBuild, nullptr);
    qelbench::StartToFirstDrawnForm(state, &LoginFormWork::CreateInstance, {"LumoraIM"});
    fs::remove_all(root);
}

// 2,000 contacts in 20 groups, a quarter of them offline.
void FillStores()
{
    GroupModel* groups = GroupModel::GetInstance();
    ContactModel* contacts = ContactModel::GetInstance();
    for (int g = 0; g < 20; ++g) {
        std::unique_ptr<Group> group(groups->CreateGroup());
        std::string id = "group" + std::to_string(g);
        group->SetGroupId(IMString(id.c_str()));
        group->SetGroupName(IMString(id.c_str()));
        group->SetIsExpanded(true);
        groups->SaveOrUpdate(group.get());
        for (int c = 0; c < 100; ++c) {
            std::unique_ptr<Contact> contact(contacts->CreateContact());
            std::string name = "buddy" + std::to_string(g * 100 + c);
            contact->SetContactId(IMString(name.c_str()));
            contact->SetUserName(IMString(name.c_str()));
            contact->SetNickName(IMString(name.c_str()));
            contact->SetGroupName(IMString(id.c_str()));
            contact->SetPresenceType(c % 4 == 0 ? -1 : (c % 3 == 0 ? 2 : 0));
            contact->SetOnBuddyList(true);
            contacts->SaveOrUpdate(contact.get());
        }
    }
}

void BM_BuddyListModel2000(benchmark::State& state)
{
    std::string root = FreshRoot("im-buddy-bench");
    SelectImBuild(kYahooBuild, nullptr);
    IMManager::setAppResource(nullptr);   // no application runs here: texts stay their ids
    FillStores();
    BuddyController* bc = BuddyController::Get();
    for (auto _ : state) {
        bc->clearContactList();
        bc->InitializeContacts(true);
        benchmark::DoNotOptimize(bc->GetList()->GetItemCount());
    }
    bc->Cleanup();
    IMManager::ReleaseModels();   // the manager forgets them too: a second run makes them again
    fs::remove_all(root);
}

// The anchor: the same queries (groups by id, then each group's buddies by
// presence and name) through sqlite3 directly, reading every column.
void BM_Sqlite3SameQueries(benchmark::State& state)
{
    std::string root = FreshRoot("im-sqlite-bench");
    SelectImBuild(kYahooBuild, nullptr);
    FillStores();
    IMManager::ReleaseModels();
    sqlite3* db = nullptr;
    sqlite3_open_v2((root + kYahooBuild.stores.contacts).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* gdb = nullptr;
    sqlite3_open_v2((root + kYahooBuild.stores.groups).c_str(), &gdb, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* groups = nullptr;
        sqlite3_prepare_v2(gdb, "SELECT * FROM grouptable1 ORDER BY groupid ASC", -1, &groups, nullptr);
        long rows = 0;
        while (groups && sqlite3_step(groups) == SQLITE_ROW) {
            std::string id(reinterpret_cast<const char*>(sqlite3_column_text(groups, 0)));
            for (int presence : {0, 2, 999, -1, -2}) {
                sqlite3_stmt* members = nullptr;
                sqlite3_prepare_v2(db,
                                   "SELECT * FROM ContactTable1 WHERE isonbuddylist=1 AND presencetype=? AND "
                                   "groupname=? ORDER BY displayname ASC",
                                   -1, &members, nullptr);
                sqlite3_bind_int(members, 1, presence);
                sqlite3_bind_text(members, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                while (members && sqlite3_step(members) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(members); ++c) benchmark::DoNotOptimize(sqlite3_column_text(members, c));
                    ++rows;
                }
                sqlite3_finalize(members);
            }
        }
        sqlite3_finalize(groups);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    sqlite3_close(gdb);
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImClientToLoginForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ImLoginFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BuddyListModel2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sqlite3SameQueries)->Unit(benchmark::kMillisecond)->Iterations(5);
