#pragma once
// The payment helpers against the real engine: a host root with the store
// settings, the store server peer under the name "store.example" (plain on
// port 80, HTTPS with a per-test CA on 443, both on loopback), an engine
// constructed on the main loop, and the documents each server received with
// their parameters as python3's XML parser reads them.

#include <functional>
#include <string>
#include <vector>

#include "protocol/tests/MirelRequestFixture.h"
#include "tests/MirelProductDetailFixtures.h"

#include "QelPeer/StoreServer.h"

class CMirelEngInterface;

class MirelPaymentTest : public MirelRequestFixture {
public:
    struct Sent {
        std::string function;
        bool secure;
        MirelValues params;
        std::string Param(const std::string& name) const;
    };
    static std::string Reply(const std::string& function, const MirelValues& values, int errorCode = 0);

protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `body` on the main loop with a constructed engine.
    void WithEngine(const std::function<void(CMirelEngInterface&)>& body);
    void Answer(const std::string& function, const std::string& document);
    void AnswerInTurn(const std::string& function, const std::vector<std::string>& documents);
    void Misbehave(const std::string& function, QelPeer::StoreServer::Mode mode, int times = 0);
    // Every store document received, in order of arrival per server (plain first).
    std::vector<Sent> SentDocuments() const;
    std::vector<std::string> SentFunctions() const;
    // Turns the loop until the servers together received `count` documents.
    bool WaitForDocuments(std::size_t count) const;
    // Turns the loop until `done`: while the engine has requests in flight
    // in real time, otherwise a second at a time on the stopped clock.
    static void DriveUntil(CMirelEngInterface& engine, qeltest::ManualClock& clock, const std::function<bool()>& done);
    // The SMS the stand-in recorded: "recipient|text" each, oldest first.
    std::vector<std::string> SentSms() const;

    std::unique_ptr<QelPeer::TestCa> ca;
    QelPeer::StoreServer plain;
    std::unique_ptr<QelPeer::StoreServer> secure;
};
