// The agent package download against a loopback package host over HTTPS:
// progress, completion only for a whole package of the announced size with
// a success status and a verified certificate, and no package left after
// any failure.

#include "net/CMirelEmergencyUpgrade.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "protocol/tests/MirelRequestFixture.h"

#include "QelPeer/HttpPeer.h"

#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;

namespace {

class Progress : public IMirelEngInterfaceProgressObserver {
public:
    void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int value) override {
        EXPECT_EQ(type, EMirelProgress_AgentNotice);
        EXPECT_EQ(productId, String(CMirelUtil::DRAVIK_APP_ID));
        values.push_back(value);
    }
    bool Ended() const { return !values.empty() && values.back() >= 256; }
    std::vector<int> values;
};

class EmergencyUpgradeTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        ca.reset(new QelPeer::TestCa(Root()));
        host.reset(new QelPeer::HttpServer(*ca));
    }
    void TearDown() override {
        host->Stop();
        Qel::Net::NetConnectionHost::SetCaFile("");
        MirelRequestFixture::TearDown();
    }

    std::vector<int> Download(const std::string& url, double size, bool trusted = true) {
        Qel::Net::NetConnectionHost::SetCaFile(trusted ? ca->CaFile() : "");
        Progress progress;
        EXPECT_EQ(qeltest::RunOnMainLoop([&] {
            ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
            CMirelEmergencyUpgrade upgrade(&progress);
            if (upgrade.SendUpgradeRequest(String::FromUtf8(url), size) == E_SUCCESS) {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return progress.Ended(); }));
            }
        }), E_SUCCESS);
        return progress.values;
    }

    bool PackageExists() { return std::ifstream(HostPath("Home/Share/Upgrade/Dravik.oap")).good(); }

    std::unique_ptr<QelPeer::TestCa> ca;
    std::unique_ptr<QelPeer::HttpServer> host;
};

TEST_F(EmergencyUpgradeTest, WholePackageCompletesWithProgress) {
    host->Route("/Dravik.oap", QelPeer::InParts({std::string(100, 'a'), std::string(100, 'b'), std::string(100, 'c')},
                                                std::chrono::milliseconds(40)));
    host->Start();
    std::vector<int> values = Download(host->Url("/Dravik.oap"), 300);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 257);
    EXPECT_EQ(values[values.size() - 2], 100);
    EXPECT_EQ(ReadFile("Home/Share/Upgrade/Dravik.oap"), std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c'));
}

TEST_F(EmergencyUpgradeTest, EveryFailureReports256AndLeavesNoPackage) {
    host->Route("/plain", QelPeer::Text(200, std::string(10, 'p'), {{"Content-Type", "text/plain"}}));
    host->Route("/octet500", QelPeer::Text(500, "oops", {{"Content-Type", "application/octet-stream"}}));
    host->Route("/expired", QelPeer::Text(403, "<html/>", {{"Content-Type", "text/html"}}));
    host->Route("/short", QelPeer::Text(200, std::string(200, 's'), {{"Content-Type", "application/octet-stream"}}));
    host->Route("/cut", QelPeer::CloseMidBody(300, std::string(120, 'c')));
    host->Start();
    struct Case {
        const char* name;
        std::string url;
        double size;
        bool trusted;
        int last;
    } cases[] = {
        {"text/plain with 200 is a package", host->Url("/plain"), 10, true, 257},
        {"octet-stream with 500", host->Url("/octet500"), 4, true, 256},
        {"expired one-time URL", host->Url("/expired"), 7, true, 256},
        {"shorter than announced", host->Url("/short"), 300, true, 256},
        {"longer than announced", host->Url("/short"), 100, true, 256},
        {"cut mid-body", host->Url("/cut"), 300, true, 256},
        {"certificate not verified", host->Url("/plain"), 10, false, 256},
        {"no host", "Dravik.oap", 10, true, 256},
    };
    for (const Case& c : cases) {
        std::vector<int> values = Download(c.url, c.size, c.trusted);
        ASSERT_FALSE(values.empty()) << c.name;
        EXPECT_EQ(values.back(), c.last) << c.name;
        EXPECT_EQ(PackageExists(), c.last == 257) << c.name;
    }
}

}  // namespace
