#pragma once
// The buddy and profile screens on a real store and the REST emulator: the form
// manager with a form below, the resources, texts that name their string
// ids, and buddies written into the store.

#include <functional>
#include <initializer_list>
#include <string>

#include "BuddyServerInfoBean.h"
#include "CommonPopup.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitialApp.h"
#include "MypageDataManager.h"
#include "Qel/App/Application.h"
#include "Qel/Io/Database.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "VerifyTestFixture.h"

namespace profiletest {

inline Qel::Ui::Controls::Frame* TheFrame() {
    return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
}
inline std::string CurrentName() {
    return TheFrame()->GetCurrentForm() ? TheFrame()->GetCurrentForm()->GetName().ToUtf8() : "";
}

// A plain form named as asked, to stand below the form under test.
class NamedForm : public BaseForm {
public:
    explicit NamedForm(const char* name) : name_(name) {}
    bool Initialize() override {
        Construct(0);
        SetName(name_);
        return true;
    }

private:
    const char* name_;
};

// A buddy as the profile reads it.
struct Person {
    const char* id;
    const char* name;
    char friendStatus = 'F';
    const char* phone = "";
    bool phoneShown = false;
    const char* birthday = "";
    const char* status = "";
};

class ProfileFormFixture : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        MypageDataManager::__mypagePreValue = MypageDataManager::__mypageCurrentValue = {};
        VerifyTestFixture::TearDown();
    }
    // Texts for the ids: the id itself, or the format given.
    static void Texts(std::initializer_list<std::pair<const char*, const char*>> texts) {
        for (const auto& [id, text] : texts) StringTable::ms_this.SetString(id, Qel::Base::String(text));
    }
    // The body on the main loop with a store, the task manager and a form
    // named "Below" on screen.
    void OnScreen(const std::function<void(DbManager&)>& body) {
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            if (Qel::Io::Database::Exists(DbBaseCreator::DATABASE_NAME)) Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
            app->__pDbManager = new DbManager();
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            BaseForm::InitStartForm(new NamedForm("Below"));
            body(*app->__pDbManager);
        });
        DbAdapter().DBDestruct();
    }
    // Pushes the form and waits until it is the current one.
    static bool Show(BaseForm* form, const char* name) {
        BaseForm::PushForm(form);
        return qeltest::RunLoopUntil([&] { return CurrentName() == name; });
    }
    static int AddPerson(DbManager& db, const Person& p) {
        BuddyServerInfoBean profile;
        profile.SetBuddyID(p.id);
        profile.SetName(p.name);
        if (*p.phone) profile.SetPhoneNumber(p.phone);
        if (*p.birthday) profile.SetBirthday(p.birthday);
        if (*p.status) profile.SetStatusMessage(p.status);
        db.InsertBuddyInfo(&profile);
        const int buddyNO = db.GetBuddyNO(p.id);
        Sql(db, "UPDATE BUDDY SET friendStatus = '" + std::string(1, p.friendStatus) +
                    "', knownPhoneNumberFlag = 'N', phoneNumberShowFlag = '" + (p.phoneShown ? "Y" : "N") +
                    "' WHERE buddyNO = " + std::to_string(buddyNO));
        return buddyNO;
    }
    static void Sql(DbManager& db, const std::string& sql) { delete db.ExecuteSqlWithQuery(Qel::Base::String(sql.c_str())); }
    static int Count(DbManager& db, const std::string& sql) { return db.ExecuteSqlCount(Qel::Base::String(sql.c_str())); }
    // The timed message shown now closes by itself.
    static bool WaitMessageGone(CommonPopup& popup) {
        return qeltest::RunLoopUntil([&] { return popup.GetMessagePopup() == nullptr; }, std::chrono::seconds(10));
    }
    static void SavePng(const std::string& name) {
        Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "parlo-" + name + ".png");
    }
};

}  // namespace profiletest
