// Server calls that fail on the way: a connect that times out on each
// server family (the family's two addresses change places), silence, an
// answer cut mid-body, and a certificate from a CA the client does not
// trust; calls issued before the queue opens and in the background.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BeanCollector.h"
#include "AesDecoder.h"
#include "ContentBeans.h"
#include "FormMgr.h"
#include "IHttpCallBack.h"
#include "MessengerApiEmulator.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SingleTone.h"
#include "VerifyTestFixture.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

using Requester = parlotest::BeanCollector;

// A listener whose accept queue is full: further connects are never
// answered and time out.
class FullListener {
public:
    FullListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 0);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int& filler : fillers_) {
            filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~FullListener() {
        for (int filler : fillers_) close(filler);
        close(fd_);
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1, port_ = 0;
    int fillers_[3] = {-1, -1, -1};
};

class TransportFailureTest : public parlotest::VerifyTestFixture {
protected:
    void TearDown() override {
        Qel::Net::NetConnectionHost::SetHttpTimeouts(30000, 60000);
        VerifyTestFixture::TearDown();
    }
    // Issues the calls with the queue open and waits for their results.
    void Issue(Requester& requester, const std::vector<std::function<void()>>& calls) {
        OnMainLoop(false, [&] {
            SingleTone::GetInstance()->StartQueue();
            for (const auto& call : calls) call();
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() >= calls.size(); },
                                              std::chrono::seconds(60)));
        });
    }
};

TEST_F(TransportFailureTest, AConnectTimeOutSwapsTheFamilysAddresses) {
    FullListener full;
    Qel::Net::NetConnectionHost::SetHttpTimeouts(500, 60000);
    const String silent = String::FromUtf8(full.Base());
    const String good = String::FromUtf8(emulator_->HttpBase());
    struct Case {
        const char* family;
        String *primary, *secondary;
        std::function<void(Requester&)> call;
    } cases[] = {
        {"contact", &SMSConst::CU_URL, &SMSConst::CUS_URL,
         [](Requester& r) { SMSNetwork::BlockBuddy(&r, new HttpCodeBean(), 1, "b1"); }},
        {"file", &SMSConst::FU_URL, &SMSConst::FUS_URL,
         [](Requester& r) { SMSNetwork::GetFileSize(&r, new HttpCodeBean(), 2, "b1", "f.jpg", "", "", "160"); }},
    };
    for (const Case& c : cases) {
        *c.primary = silent;
        *c.secondary = good;
        Requester requester;
        Issue(requester, {[&] { c.call(requester); }});
        EXPECT_EQ(requester.beans[0]->httpStatus, static_cast<int>(E_TIMEOUT)) << c.family;
        EXPECT_EQ(c.primary->ToUtf8(), emulator_->HttpBase()) << c.family;
        // The next call goes to the other address and succeeds.
        Requester again;
        Issue(again, {[&] { c.call(again); }});
        EXPECT_EQ(again.beans[0]->httpStatus, 200) << c.family;
    }
    // The lookup: the enciphered slots change places.
    SMSConst::GU_URL = Encipher(full.Base());
    SMSConst::GUS_URL = Encipher(emulator_->HttpBase());
    Requester lookup;
    Issue(lookup, {[&] { SMSNetwork::GetQMRServerAddress(&lookup, new HttpCodeBean(), 3, 0); }});
    EXPECT_EQ(lookup.beans[0]->httpStatus, static_cast<int>(E_TIMEOUT));
    EXPECT_EQ(AesDecoder().URLDecode(SMSConst::GU_URL).ToUtf8(), emulator_->HttpBase());
}

TEST_F(TransportFailureTest, SilenceAbortAndAnUntrustedCertificateFailTheCall) {
    Qel::Net::NetConnectionHost::SetHttpTimeouts(30000, 700);
    emulator_->Behave("{\"path\": \"/block/b1\", \"silent\": true}");
    emulator_->Behave("{\"path\": \"/unblock/b1\", \"abort\": true, \"body\": \"<r><a>1</a><b>2</b></r>\"}");
    auto untrusted = std::make_unique<parlotest::MessengerApiEmulator>(Root() + "/tls-bad", "", true);
    ASSERT_TRUE(untrusted->Started());
    SMSConst::FU_URL = String::FromUtf8(untrusted->HttpsBase());
    Requester requester;
    Issue(requester, {
                         [&] { SMSNetwork::BlockBuddy(&requester, new HttpCodeBean(), 1, "b1"); },
                         [&] { SMSNetwork::UnBlockBuddy(&requester, new HttpCodeBean(), 2, "b1"); },
                         [&] { SMSNetwork::GetFileSize(&requester, new HttpCodeBean(), 3, "b", "f", "", "", "1"); },
                     });
    std::vector<int> statuses;
    for (ResultBean* bean : requester.beans) statuses.push_back(bean->httpStatus);
    EXPECT_EQ(statuses, (std::vector<int>{static_cast<int>(E_SYSTEM), static_cast<int>(E_CONNECTION_RESET),
                                          static_cast<int>(E_USER_CANCELED)}));
    // Nothing reached the untrusted server's handler.
    EXPECT_EQ(untrusted->Requests(), "[]");
}

TEST_F(TransportFailureTest, OrdinaryCallsWaitForTheStartUpAndTheForeground) {
    Requester requester;
    OnMainLoop(false, [&] {
        SingleTone* queue = SingleTone::GetInstance();
        SMSNetwork::BlockBuddy(&requester, new HttpCodeBean(), 1, "b1");      // ordinary: waits
        SMSNetwork::GetVersion(&requester, new HttpCodeBean(), 2, 1);         // start-up: runs
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 1; }, std::chrono::seconds(30)));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(requester.beans.size(), 1u);
        queue->StartQueue();   // the waiting call starts
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 2; }, std::chrono::seconds(30)));
        // In the background a new call into the empty queue waits.
        queue->OnBackgroundTask();
        SMSNetwork::UnBlockBuddy(&requester, new HttpCodeBean(), 3, "b1");
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(requester.beans.size(), 2u);
        queue->OnForegroundTask();
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return requester.beans.size() == 3; }, std::chrono::seconds(30)));
    });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"GET /version", "POST /block/b1", "GET /unblock/b1"}));
}

}  // namespace
