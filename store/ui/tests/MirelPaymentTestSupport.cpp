#include "tests/MirelPaymentTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CMirelEngInterface.h"
#include "net/tests/MirelNetTestSupport.h"
#include "tests/MirelShellTestSupport.h"

#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;

namespace {
const char kHost[] = "store.example";
}

std::string MirelPaymentTest::Sent::Param(const std::string& name) const
{
    for (const auto& p : params)
        if (p.first == name) return p.second;
    return "(none)";
}

std::string MirelPaymentTest::Reply(const std::string& function, const MirelValues& values, int errorCode)
{
    return MirelShellTest::Reply(function, values, errorCode);
}

void MirelPaymentTest::SetUp()
{
    MirelRequestFixture::SetUp();
    WriteFile("Res/MirelConfig.ini",
              std::string(kShippedSettings) + "MirelC5=/Home/Img/\nMirelC6=/Home/App/\nMirelC8=/Home/Temp/\n");
    ca = std::make_unique<QelPeer::TestCa>(Root(), "store-ca", kHost);
    secure = std::make_unique<QelPeer::StoreServer>(*ca);
    plain.SetAuthority(kHost);
    secure->SetAuthority(kHost);
    plain.Start();
    secure->Start();
    Qel::Net::NetConnectionHost::MapEndpoint(kHost, 80, plain.Port());
    Qel::Net::NetConnectionHost::MapEndpoint(kHost, 443, secure->Port());
    Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
}

void MirelPaymentTest::TearDown()
{
    plain.Stop();
    secure->Stop();
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    Qel::Net::NetConnectionHost::SetCaFile("");
    MirelRequestFixture::TearDown();
}

void MirelPaymentTest::WithEngine(const std::function<void(CMirelEngInterface&)>& body)
{
    ASSERT_EQ(qeltest::RunOnMainLoop(&MirelNetTestApp::CreateInstance, [&] {
        Config().SetHostAddr(String::FromUtf8(std::string("http://") + kHost + "/store"));
        CMirelEngInterface engine;
        ASSERT_EQ(engine.Construct(), E_SUCCESS);
        body(engine);
        qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
    }), E_SUCCESS);
}

void MirelPaymentTest::DriveUntil(CMirelEngInterface& engine, qeltest::ManualClock& clock,
                                  const std::function<bool()>& done)
{
    for (int turn = 0; turn < 200 && !done(); ++turn) {
        if (engine.GetPendingCount() > 0) {
            qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
            qeltest::RunLoopFor(std::chrono::milliseconds(5));
            continue;
        }
        clock.Advance(std::chrono::seconds(1));
        qeltest::RunLoopFor(std::chrono::milliseconds(2));
    }
}

void MirelPaymentTest::Answer(const std::string& function, const std::string& document)
{
    plain.SetReply(function, document);
    secure->SetReply(function, document);
}

void MirelPaymentTest::AnswerInTurn(const std::string& function, const std::vector<std::string>& documents)
{
    plain.SetReplies(function, documents);
    secure->SetReplies(function, documents);
}

void MirelPaymentTest::Misbehave(const std::string& function, QelPeer::StoreServer::Mode mode, int times)
{
    plain.SetMode(function, mode, times);
    secure->SetMode(function, mode, times);
}

std::vector<MirelPaymentTest::Sent> MirelPaymentTest::SentDocuments() const
{
    std::vector<Sent> out;
    for (const auto& d : plain.Documents())
        out.push_back({d.function, false, MirelProductDetailFixtures::RequestParams(d.body)});
    for (const auto& d : secure->Documents())
        out.push_back({d.function, true, MirelProductDetailFixtures::RequestParams(d.body)});
    return out;
}

std::vector<std::string> MirelPaymentTest::SentFunctions() const
{
    std::vector<std::string> out;
    for (const auto& d : plain.Documents()) out.push_back(d.function);
    for (const auto& d : secure->Documents()) out.push_back(d.function);
    return out;
}

bool MirelPaymentTest::WaitForDocuments(std::size_t count) const
{
    return qeltest::RunLoopUntil([&] { return plain.Documents().size() + secure->Documents().size() >= count; });
}

std::vector<std::string> MirelPaymentTest::SentSms() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> files, out;
    fs::path outbox = HostPath("Messaging/Outbox");
    if (!fs::exists(outbox)) return out;
    for (const auto& entry : fs::directory_iterator(outbox))
        if (entry.path().filename().string().rfind("sms-", 0) == 0) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream record;
        record << in.rdbuf();
        // "to: <number>", "sent-box: no", a blank line, the text.
        std::string text = record.str(), to;
        std::size_t line = text.find('\n');
        if (text.rfind("to: ", 0) == 0 && line != std::string::npos) to = text.substr(4, line - 4);
        std::size_t body = text.find("\n\n");
        std::string message = body == std::string::npos ? "" : text.substr(body + 2);
        if (!message.empty() && message.back() == '\n') message.pop_back();
        out.push_back(to + "|" + message);
    }
    return out;
}
