#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigTestRoot.h"

#include "CMirelEngInterface.h"
#include "QelPeer/HttpPeer.h"
#include "config/CMirelConfigReplacement.h"
#include "config/CMirelConfiguration.h"
#include "response/CMirelRespXmlGetUxbConfiguration.h"
#include "util/CMirelUtil.h"

#include "Qel/Net/NetConnectionHost.h"

using namespace std::chrono_literals;

namespace {

// Plays the application shell: records the outcome and deletes the
// replacement inside the notification, as the shell does.
class ShellObserver : public IMirelConfigReplacementObserver {
public:
    void NotifyReplacementResult(bool success) override
    {
        results.push_back(success);
        lastUrl = replacement->GetConfigurationUrl().ToUtf8();
        delete replacement;
        replacement = nullptr;
    }
    CMirelConfigReplacement* replacement = nullptr;
    std::vector<bool> results;
    std::string lastUrl;
};

}  // namespace

class ConfigDownloadTest : public ConfigTestRoot {
protected:
    void SetUp() override
    {
        ConfigTestRoot::SetUp();
        WriteFile("Home/MirelConfig.ini", Fixture("MirelConfig.ini"));
        serverFile = Fixture("MirelConfig_server.ini");
    }
    void TearDown() override
    {
        server.Stop();
        CMirelUtil::RemoveInstance();
        ConfigTestRoot::TearDown();
    }

    // Starts a replacement for id, answers its getUxbConfiguration request
    // with url (or hands `answer` instead when set) and runs the loop until
    // the observer is told. Returns the results the observer received.
    std::vector<bool> Run(const std::string& url, const char* id = "cfg-42",
                          std::function<void(CMirelEngInterface&, int)> answer = nullptr)
    {
        std::vector<bool> results;
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                      CMirelUtil* util = CMirelUtil::GetInstance();
                      ASSERT_NE(util, nullptr);
                      ASSERT_EQ(util->EstabilishMirelEnvironment(), E_SUCCESS);
                      CMirelEngInterface engine;
                      ShellObserver shell;
                      shell.replacement = new CMirelConfigReplacement();
                      ASSERT_EQ(shell.replacement->Construct(&shell, &engine), E_SUCCESS);
                      MIString configId(id);
                      ASSERT_EQ(shell.replacement->StartReplacement(configId), E_SUCCESS);
                      int tid = shell.replacement->GetTransactionId();
                      EXPECT_NE(engine.FindPending(tid), nullptr);
                      if (answer) {
                          answer(engine, tid);
                      } else {
                          auto* response = new CMirelRespXmlGetUxbConfiguration();
                          response->SetTransactionId(tid);
                          response->SetUxbConfigurationUrl(MIString(url.c_str()));
                          engine.DeliverCompletion(EMirelInterface_Xml, response);
                      }
                      qeltest::RunLoopUntil([&] { return !shell.results.empty(); }, 10s);
                      if (!shell.results.empty()) qeltest::RunLoopFor(50ms);   // nothing may follow
                      delete shell.replacement;
                      results = shell.results;
                      lastUrl = shell.lastUrl;
                      CMirelUtil::RemoveInstance();
                  }),
                  E_SUCCESS);
        return results;
    }

    std::string Working() const { return ReadFile("Home/MirelConfig.ini"); }
    std::string Downloaded() const { return ReadFile("Home/Doc/DirectbillResponse.dat"); }

    QelPeer::HttpServer server;
    std::string serverFile;
    std::string lastUrl;   // the address the replacement held at the end
};

TEST_F(ConfigDownloadTest, BodyInSeveralPartsIsInstalledWithTheNewId)
{
    std::vector<std::string> parts = {serverFile.substr(0, 100), serverFile.substr(100, 300), serverFile.substr(400)};
    server.Route("/cfg", QelPeer::InParts(parts, 30ms));
    server.Start();
    EXPECT_EQ(Run(server.Url("/cfg")), std::vector<bool>{true});

    EXPECT_EQ(Downloaded(), serverFile);
    auto working = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(working["MirelC0"], "http://hub2.norwendapps.example/");
    EXPECT_EQ(working["MirelC32"], "1");
    EXPECT_EQ(working["MirelC45"], "cfg-42");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The getUxbConfiguration request file is gone with its transaction.
    EXPECT_FALSE(Exists("Home/Doc/request_1.xml"));
}

TEST_F(ConfigDownloadTest, RedirectsLeaveOnlyTheFinalBody)
{
    server.Start();
    std::string second = server.Url("/second");
    server.Route("/first", [&](QelPeer::Exchange& ex) {
        ex.Respond(302, "first redirect body", {{"Location", second}});
    });
    server.Route("/second", [](QelPeer::Exchange& ex) {
        ex.Respond(301, "second redirect body", {{"Location", "/final"}});   // a path on the same server
    });
    server.Route("/final", QelPeer::Text(200, serverFile));
    EXPECT_EQ(Run(server.Url("/first")), std::vector<bool>{true});
    EXPECT_EQ(Downloaded(), serverFile);
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC45"], "cfg-42");
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(server.Requests()[2].path, "/final");
    EXPECT_EQ(lastUrl, server.Url("/final"));
}

TEST_F(ConfigDownloadTest, FailuresLeaveTheWorkingFileAsItWas)
{
    struct Case {
        const char* what;
        QelPeer::Handler handler;
        const char* logLine;
    };
    std::string emptyLocation;
    std::vector<Case> cases = {
        {"404", QelPeer::Text(404, "<html>not here</html>"), "[MirelConfigReplacement]HTTP response status = 404"},
        {"302 without Location", QelPeer::Redirect(302, nullptr), "[CMirelConfigReplacement]Fail to get location inform."},
        {"302 with empty Location", QelPeer::Redirect(302, &emptyLocation),
         "[CMirelConfigReplacement]Fail to get location inform."},
        {"200 that is no settings file", QelPeer::Text(200, Fixture("not_settings.html")),
         "[MirelConfigReplacement]Downloaded file is not a settings file"},
        {"connection closed mid-body", QelPeer::CloseMidBody(5000, serverFile.substr(0, 50)),
         "[MirelConfigReplacement]transaction aborted"},
    };
    server.Start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string path = "/case" + std::to_string(i);
        server.Route(path, cases[i].handler);
        EXPECT_EQ(Run(server.Url(path)), std::vector<bool>{false}) << cases[i].what;
        EXPECT_EQ(Working(), Fixture("MirelConfig.ini")) << cases[i].what;
        EXPECT_GE(CountInLog(cases[i].logLine), 1) << cases[i].what;
    }
}

TEST_F(ConfigDownloadTest, HttpsDownloadTrustsOnlyTheConfiguredAuthority)
{
    struct CaReset {
        ~CaReset() { Qel::Net::NetConnectionHost::SetCaFile(""); }
    } reset;
    QelPeer::TestCa ca(Root());
    QelPeer::HttpServer secure(ca);
    secure.Route("/cfg", QelPeer::Text(200, serverFile));
    secure.Start();
    // Without the authority the server is not trusted: nothing changes.
    Qel::Net::NetConnectionHost::SetCaFile(HostPath("none.pem"));
    EXPECT_EQ(Run(secure.Url("/cfg")), std::vector<bool>{false});
    EXPECT_EQ(Working(), Fixture("MirelConfig.ini"));
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    EXPECT_EQ(Run(secure.Url("/cfg")), std::vector<bool>{true});
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC45"], "cfg-42");
    secure.Stop();
}

TEST_F(ConfigDownloadTest, DownloadLackingKeysKeepsTheWorkingValuesForThem)
{
    // The settings section, but only two of the keys the store reads.
    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC2", "img.working.example"}}));
    server.Route("/cfg", QelPeer::Text(200, "[MirelConfigSection]\nMirelC0=http://hub3.example/\nMirelC32=1\n"));
    server.Start();
    EXPECT_EQ(Run(server.Url("/cfg")), std::vector<bool>{true});
    auto working = ReadIni("Home/MirelConfig.ini");
    EXPECT_EQ(working["MirelC0"], "http://hub3.example/");
    EXPECT_EQ(working["MirelC32"], "1");
    EXPECT_EQ(working["MirelC2"], "img.working.example");
    EXPECT_EQ(working["MirelC29"], "20");
    EXPECT_EQ(working["MirelC45"], "cfg-42");
    // Every key of the shipped file is there, so the id is stored and the
    // next start does not download again.
    for (const auto& [key, value] : ReadIni("Res/MirelConfig.ini")) EXPECT_EQ(working.count(key), 1u) << key;
}

TEST_F(ConfigDownloadTest, SettingsComeOverHttpsFromAnHttpsStoreAndNeverFallBackToHttp)
{
    struct CaReset {
        ~CaReset() { Qel::Net::NetConnectionHost::SetCaFile(""); }
    } reset;
    QelPeer::TestCa ca(Root());
    QelPeer::HttpServer secure(ca);
    secure.Route("/cfg", QelPeer::Text(200, serverFile));
    server.Route("/plain", QelPeer::Text(200, serverFile));
    server.Start();
    std::string plain = server.Url("/plain");
    secure.Route("/down", [&](QelPeer::Exchange& ex) { ex.Respond(302, "", {{"Location", plain}}); });
    secure.Start();
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    std::string secureCfg = secure.Url("/cfg");
    std::string asHttp = "http://" + secureCfg.substr(std::string("https://").size());
    // The store server is HTTPS: an http address of the settings is fetched
    // over HTTPS.
    EXPECT_EQ(Run(asHttp, "cfg-42",
                  [&](CMirelEngInterface& engine, int tid) {
                      CMirelUtil::GetInstance()->Config()->SetHostAddr(MIString(secure.Url("/store").c_str()));
                      auto* response = new CMirelRespXmlGetUxbConfiguration();
                      response->SetTransactionId(tid);
                      response->SetUxbConfigurationUrl(MIString(asHttp.c_str()));
                      engine.DeliverCompletion(EMirelInterface_Xml, response);
                  }),
              std::vector<bool>{true});
    EXPECT_EQ(lastUrl, secureCfg);
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC45"], "cfg-42");

    // A redirect from https to http is not followed.
    std::string before = Working();
    EXPECT_EQ(Run(secure.Url("/down"), "cfg-43"), std::vector<bool>{false});
    EXPECT_EQ(Working(), before);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_GE(CountInLog("[CMirelConfigReplacement]Redirect from https to another scheme refused"), 1);
    secure.Stop();
}

TEST_F(ConfigDownloadTest, RedirectLoopEndsAfterFiveRedirects)
{
    server.Start();
    std::string loop = server.Url("/loop");
    server.Route("/loop", [&](QelPeer::Exchange& ex) { ex.Respond(302, "", {{"Location", loop}}); });
    EXPECT_EQ(Run(loop), std::vector<bool>{false});
    EXPECT_EQ(server.Requests().size(), 1u + CMirelConfigReplacement::MAX_REDIRECTS);
    EXPECT_EQ(Working(), Fixture("MirelConfig.ini"));
}

TEST_F(ConfigDownloadTest, AnswersThatGiveNothingToDownload)
{
    // An error completion of the request.
    EXPECT_EQ(Run("", "cfg-1",
                  [](CMirelEngInterface& engine, int tid) {
                      engine.DeliverCompletion(EMirelInterface_Error,
                                               new CMirelRespErrorBase(EMirelLocalError_HttpFailed, tid));
                  }),
              std::vector<bool>{false});
    EXPECT_GE(CountInLog("[CMirelConfigReplacement]Not xml type. return Error"), 1);
    // An answer without an address.
    EXPECT_EQ(Run(""), std::vector<bool>{false});
    EXPECT_GE(CountInLog("[CMirelConfigReplacement]URL empty. return ERROR"), 1);
    EXPECT_EQ(Working(), Fixture("MirelConfig.ini"));
}

TEST_F(ConfigDownloadTest, CompletionsOfOtherTransactionsAreIgnored)
{
    server.Route("/cfg", QelPeer::Text(200, serverFile));
    server.Start();
    std::string url = server.Url("/cfg");
    EXPECT_EQ(Run(url, "cfg-7",
                  [&](CMirelEngInterface& engine, int tid) {
                      auto* other = new CMirelRespXmlGetUxbConfiguration();
                      other->SetTransactionId(tid + 100);
                      other->SetUxbConfigurationUrl(MIString("http://127.0.0.1:1/never"));
                      engine.DeliverCompletion(EMirelInterface_Xml, other);
                      auto* mine = new CMirelRespXmlGetUxbConfiguration();
                      mine->SetTransactionId(tid);
                      mine->SetUxbConfigurationUrl(MIString(url.c_str()));
                      engine.DeliverCompletion(EMirelInterface_Xml, mine);
                  }),
              std::vector<bool>{true});
    EXPECT_EQ(CountInLog("[CMirelConfigReplacement]Not mine"), 1);
    EXPECT_EQ(ReadIni("Home/MirelConfig.ini")["MirelC45"], "cfg-7");
}

TEST_F(ConfigDownloadTest, StartAndConstructRefusals)
{
    WriteFile("Home/MirelConfig.ini", DefaultWith({{"MirelC45", "cfg-42"}}));
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
                  CMirelEngInterface engine;
                  ShellObserver shell;
                  CMirelConfigReplacement replacement;
                  EXPECT_EQ(replacement.Construct(nullptr, &engine), E_FAILURE);
                  EXPECT_EQ(replacement.Construct(&shell, nullptr), E_FAILURE);
                  ASSERT_EQ(CMirelUtil::GetInstance()->EstabilishMirelEnvironment(), E_SUCCESS);
                  ASSERT_EQ(replacement.Construct(&shell, &engine), E_SUCCESS);
                  MIString same("  cfg-42 "), empty;
                  EXPECT_EQ(replacement.StartReplacement(same), E_FAILURE);
                  EXPECT_EQ(replacement.StartReplacement(empty), E_FAILURE);
                  EXPECT_EQ(engine.GetPendingCount(), 0);
                  EXPECT_TRUE(shell.results.empty());
                  CMirelUtil::RemoveInstance();
              }),
              E_SUCCESS);
    EXPECT_GE(CountInLog("[MirelConfigReplacement]config ID matched, ignore it"), 1);
    EXPECT_GE(CountInLog("[MirelConfigReplacement]URL Empty"), 1);
    EXPECT_GE(CountInLog("[MirelConfigReplacement] Observer NULL"), 1);
}
