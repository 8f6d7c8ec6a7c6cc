#pragma once
// The application signed in and pointed at a content-service emulator of
// its own (plain HTTP unless a certificate is given).

#include <memory>

#include "Qel/Net/NetConnectionHost.h"
#include "app/tests/ContentServiceEmulator.h"
#include "app/tests/PelagoTestSupport.h"
#include "content/PelagoContentManager.h"

class PelagoServiceTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        SetAccount("user-1", "one@example.com");
        SignInAnswers("Succeeded");
        Qel::Net::NetConnectionHost::SetServerAuthSecret(ContentServiceEmulator::kSecret);
        WriteFile("fixtures/.keep", "");
    }
    void StartService(const std::string& cert = std::string(), const std::string& key = std::string(),
                      const std::string& moreRegistry = std::string())
    {
        service = std::make_unique<ContentServiceEmulator>(Root(), HostPath("fixtures"), cert, key);
        ASSERT_GT(service->Port(), 0);
        // Not a first launch, so the shown form stays where the test puts it.
        SetRegistry("[String]\n" + service->RegistryLines() + "one@example.com:LASTLOGINDATE=2026-01-01\n" +
                    "friend@example.com:LASTLOGINDATE=2026-01-01\n" + moreRegistry);
    }
    // A contentRes the emulator serves at GET /<id>.
    void Fixture(const std::string& id, const std::string& body) { WriteFile("fixtures/" + id + ".xml", body); }
    // Runs the body once the application is signed in, with its content manager.
    void Signed(const std::function<void(Pelago&, FormMain&, PelagoContentManager&)>& body,
                const std::vector<std::string>& launch = NormalLaunch())
    {
        ASSERT_EQ(Run(launch, [&](Pelago& app, FormMain& form) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
            body(app, form, *PelagoContentManager::GetInstance());
        }), E_SUCCESS);
    }
    static bool WaitFor(const FormMain& form, long id, int count = 1)
    {
        return qeltest::RunLoopUntil([&] { return EventCount(form, id) >= count; }, std::chrono::milliseconds(15000));
    }
    static int EventCount(const FormMain& form, long id)
    {
        int n = 0;
        for (const auto& e : form.FormEvents()) n += e.id == id;
        return n;
    }
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_cnts.db3") + "' \"" + query + "\"");
    }
    std::unique_ptr<ContentServiceEmulator> service;
};
