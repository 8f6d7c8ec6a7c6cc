#pragma once
// Runs the content-sharing application on a real main loop in its own host
// root, with the platform's sign-in stand-in and a device account.

#include <functional>
#include <string>
#include <vector>

#include "qeltest/QelTest.h"

#include "Qel/App/AppControlConstants.h"
#include "Qel/Host/DeviceProfile.h"
#include "app/Pelago.h"
#include "form/FormMain.h"

class PelagoTest : public qeltest::HostRootTest {
protected:
    static std::vector<std::string> NormalLaunch() { return {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"}; }
    static std::vector<std::string> SaveContentLaunch()
    {
        return {"Pelago", "qel.launch.APPCONTROL", "lumora.appcontrol.operation.SAVECONTENT",
                "lumora.appcontrol.SAVE", "caller.app", "7"};
    }
    // The registry as it stands before the launch ("[Integer]\nCATEGORY=3\n...").
    void SetRegistry(const std::string& ini) { WriteFile("Home/.appregistry.ini", ini); }
    std::string Registry() { return ReadFile("Home/.appregistry.ini"); }
    void SetAccount(const std::string& userId, const std::string& loginId)
    {
        Qel::Host::DeviceProfile::Set("account.user_id", userId);
        Qel::Host::DeviceProfile::Set("account.login_id", loginId);
    }
    // The sign-in control answers with `outcome` ("Succeeded" or another text).
    void SignInAnswers(const std::string& outcome)
    {
        providers.Answer(Qel::Base::String(Qel::App::APPCONTROL_PROVIDER_SIGNIN),
                         Qel::Base::String(Qel::App::APPCONTROL_OPERATION_SIGNIN),
                         {Qel::Base::String::FromUtf8(outcome)});
    }
    result Run(const std::vector<std::string>& argv, const std::function<void(Pelago&, FormMain&)>& body)
    {
        return qeltest::RunOnMainLoop(&Pelago::CreateInstance, [&] { body(*pApp, *pApp->GetFormMain()); }, argv);
    }
    // True when the shown form received event `id`.
    static bool FormGot(const FormMain& form, long id)
    {
        for (const auto& e : form.FormEvents())
            if (e.id == id) return true;
        return false;
    }
    // Runs the body signed in as user-1, with form `formId` shown.
    void SignedIn(int formId, const std::function<void(Pelago&, FormMain&)>& body)
    {
        SetAccount("user-1", "one@example.com");
        SignInAnswers("Succeeded");
        SetRegistry("[String]\none@example.com:LASTLOGINDATE=2026-01-01\n");
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
            form.SwitchForm(formId, nullptr, -1, -1);
            body(app, form);
        }), E_SUCCESS);
    }
    // How often the shown form received event `id`; waits until it has `count` times.
    static int EventCount(const FormMain& form, long id)
    {
        int n = 0;
        for (const auto& e : form.FormEvents()) n += e.id == id;
        return n;
    }
    static bool AwaitEvent(const FormMain& form, long id, int count = 1)
    {
        return qeltest::RunLoopUntil([&] { return EventCount(form, id) >= count; });
    }
    qeltest::AppControlProviders providers;
};
