// Changes whose answer is lost after the catalogue acted on them: each is
// sent once, and the basket or the card list, read again, is what the
// catalogue holds. The basket calls (plain HTTP) go through the fault
// proxy; the account calls go over TLS, where the proxy sees records and
// not requests, so the demo catalogue itself acts and then holds, resets or
// cuts its answer. "giveup" holds the answer and has nobody wait for it any
// more once the catalogue acted (Back on its wait): the change is cancelled
// and left in doubt as a lost one is.

#include <gtest/gtest.h>

#include <ostream>

#include "RequestHarness.h"
#include "Qel/Net/NetConnectionHost.h"
#include "data/DataManager.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

// The changes the tests send (BuyNow: the album at once, BuyAll: the basket).
enum class Call { BasketAdd, BasketRemove, CardAdd, CardSelect, CardDelete, SignUp, BuyNow, BuyAll };

struct LostCase {
    Call call;
    const char* mode;   // hold, reset, cut or giveup
};

const char* Name(Call c) {
    const char* names[] = {"BasketAdd", "BasketRemove", "CardAdd", "CardSelect", "CardDelete", "SignUp", "BuyNow", "BuyAll"};
    return names[static_cast<int>(c)];
}

void PrintTo(const LostCase& c, std::ostream* out) { *out << Name(c.call) << " " << c.mode; }

const char* PathOf(Call c) {
    switch (c) {
    case Call::BasketAdd: return "/1.2/basket/additem";
    case Call::BasketRemove: return "/1.2/basket/removeitem";
    case Call::CardAdd: return "/1.2/user/payment/card/add";
    case Call::CardSelect: return "/1.2/user/payment/card/select";
    case Call::CardDelete: return "/1.2/user/payment/card/delete";
    case Call::SignUp: return "/1.2/user/signup";
    case Call::BuyNow: return "/1.2/user/purchase/item";
    case Call::BuyAll: return "/1.2/user/purchase/basket";
    }
    return "";
}

bool OverProxy(Call c) { return c == Call::BasketAdd || c == Call::BasketRemove; }

struct Sent {
    bool queued;
    RequestType type;
};

// Asks for the change on the basket (holding the album 1002 as its item)
// and the account (cards d0, the default, and d1).
Sent SendChange(Call c, const String& basket, const String& item) {
    DataManager& d = *DataManager::ms_this;
    RequestManager& m = *RequestManager::ms_this;
    switch (c) {
    case Call::BasketAdd: return {m.RequestAddToBasket(basket, "1005", "", 0, 0, 0), REQUEST_TYPE_ADD_TO_BASKET};
    case Call::BasketRemove: return {m.RequestDeleteBasketItem(basket, item, 0), REQUEST_TYPE_DELETE_BASKET_ITEM};
    case Call::CardAdd:
        return {m.RequestAddPaymentCard("cardNumber=5105105105105100&cardType=MC"), REQUEST_TYPE_ADD_PAYMENT_CARD};
    case Call::CardSelect:
        d.SetCurrentCardID("d1");
        return {m.RequestSelectDefaultCard("d1"), REQUEST_TYPE_SELECT_PAYMENT_CARD};
    case Call::CardDelete: return {m.RequestDeletePaymentCard("d0"), REQUEST_TYPE_DELETE_PAYMENT_CARD};
    case Call::SignUp:
        d.SetLoginId("new@sonara.test");
        d.SetLoginPassword("new pass");
        return {m.RequestUserSignUp(), REQUEST_TYPE_USER_SIGN_UP};
    case Call::BuyNow: return {m.RequestBuyNow("", "1002", 7.99f), REQUEST_TYPE_PURCHASE_BUY_NOW};
    case Call::BuyAll: return {m.RequestPurchaseBasket(basket), REQUEST_TYPE_PURCHASE_BASKET};
    }
    return {false, REQUEST_TYPE_NONE};
}

// The demo catalogue with its account, its basket calls (plain HTTP)
// through the fault proxy.
class CatalogueChangeTest : public sonaratest::RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string demo = HostPath("demo");
        qeltest::RunShell("/usr/bin/python3 '" SONARA_DEMO_MAKER "' '" + demo + "' localhost --replies-only");
        RestartEmulator(demo, {"--demo", demo + "/demo.json"});
        proxy_ = std::make_unique<qeltest::FaultProxy>(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
        ASSERT_TRUE(proxy_->Started());
        Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, proxy_->Port());
    }
    void TearDown() override {
        BaseRequest::ResetTimeouts();
        proxy_.reset();
        RequestTest::TearDown();
    }
    // Signed in, with a basket holding the album 1002 and a second card:
    // the basket's id and its item's.
    void SignedInWithABasket(String& basket, String& item) {
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        SignIn();
        ASSERT_EQ(Ask(m.RequestCreateBasket()).what, "done");
        basket = d.GetBasketID();
        ASSERT_EQ(Ask(m.RequestAddToBasket(basket, "1002", "", 0, 0, 0)).what, "done");
        ASSERT_EQ(d.GetBasketItemCount(), 1);
        item = d.GetBasketItem(0)->m_strID;
        ASSERT_EQ(Ask(m.RequestAddPaymentCard("cardNumber=5555444433332222&cardType=MC")).what, "done");
    }
    std::unique_ptr<qeltest::FaultProxy> proxy_;
};

class LostAnswerTest : public CatalogueChangeTest, public ::testing::WithParamInterface<LostCase> {
protected:
    DataManager& d() { return *DataManager::ms_this; }
    RequestManager& m() { return *RequestManager::ms_this; }
    // The answer of the next call of the path lost the case's way.
    void LoseNext(const LostCase& c) {
        const std::string mode = c.mode == std::string("giveup") ? "hold" : c.mode;
        // For the lost call only; one given up waits as long as ever, so that
        // it is given up before its bound on a loaded machine too.
        if (c.mode != std::string("giveup")) BaseRequest::SetTimeouts(2000, 4000);
        if (OverProxy(c.call)) {
            ASSERT_TRUE(proxy_->Next(1, mode == "cut" ? "cut 200" : mode));
            return;
        }
        if (mode == "cut")
            Emulator().Behave(std::string("{\"path\": \"") + PathOf(c.call) + "\", \"mode\": \"cut\", \"fraction\": 0.5}");
        else
            Emulator().Behave(std::string("{\"path\": \"") + PathOf(c.call) + "\", \"mode\": \"" + mode +
                              "\", \"seconds\": 6}");
    }
    // Nobody waits for the change any more once the catalogue made it: it is
    // cancelled, no outcome is heard, and the recorder listens again.
    void GiveUp(const LostCase& c, RequestType type, int before) {
        const size_t heard = recorder.outcomes.size();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Emulator().Acted(PathOf(c.call)) > before; },
                                          std::chrono::milliseconds(20000)));
        ASSERT_EQ(recorder.outcomes.size(), heard);
        m().RemoveRequestEventListener(type, recorder);
        m().AddRequestEventListener(type, recorder);
        EXPECT_EQ(recorder.outcomes.size(), heard) << "a change given up is told to nobody";
    }
    void Heal(const LostCase& c) {
        if (!OverProxy(c.call)) Emulator().Behave(std::string("{\"path\": \"") + PathOf(c.call) + "\"}");
    }
};

std::vector<RequestType> Types() {
    return {REQUEST_TYPE_CREATE_BASKET,        REQUEST_TYPE_BASKET_INFO,         REQUEST_TYPE_ADD_TO_BASKET,
            REQUEST_TYPE_DELETE_BASKET_ITEM,   REQUEST_TYPE_OAUTH_REQUEST_TOKEN, REQUEST_TYPE_OAUTH_AUTHENTICATING,
            REQUEST_TYPE_OAUTH_ACCESS_TOKEN,   REQUEST_TYPE_ADD_PAYMENT_CARD,    REQUEST_TYPE_DELETE_PAYMENT_CARD,
            REQUEST_TYPE_SELECT_PAYMENT_CARD,  REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST, REQUEST_TYPE_USER_SIGN_UP,
            REQUEST_TYPE_PURCHASE_BASKET};
}

// Whether a basket read is asked for, running or waiting: the read again
// after a change whose outcome is unknown is asked for before its failure
// is heard, so none asked by then means none comes.
bool BasketReadAsked() {
    const RequestManager& m = *RequestManager::ms_this;
    for (int slot = 0; slot < BaseRequestManager::kSlotCount; ++slot)
        if (const BaseRequest* r = m.GetRunningRequest(slot); r && r->GetRequestType() == REQUEST_TYPE_BASKET_INFO)
            return true;
    return m.GetWaitingCount() > 0 || m.GetReservedWaitingCount() > 0;
}

}  // namespace

TEST_P(LostAnswerTest, IsSentOnceAndTheListReadAgainIsTheCatalogues) {
    const LostCase c = GetParam();
    Run(Types(), [&] {
        String basket, item;
        SignedInWithABasket(basket, item);
        if (HasFatalFailure()) return;
        const int before = Hits(PathOf(c.call));
        LoseNext(c);
        if (HasFatalFailure()) return;
        const auto [queued, type] = SendChange(c.call, basket, item);
        if (c.mode == std::string("giveup")) {
            ASSERT_TRUE(queued);
            GiveUp(c, type, before);
            if (HasFatalFailure()) return;
        } else {
            const sonaratest::Outcome& lost = Ask(queued);
            BaseRequest::ResetTimeouts();
            EXPECT_EQ(lost.type, type);
            EXPECT_EQ(lost.what, "error") << "an answer that never came whole is no success";
        }
        Heal(c);
        EXPECT_EQ(Hits(PathOf(c.call)), before + 1) << "never sent again on its own";
        if (c.call == Call::BasketAdd || c.call == Call::BasketRemove) {
            // The service reads the basket again at once.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !d().GetBasketInDoubt(); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(Hits("/1.2/basket"), 1);
            if (c.call == Call::BasketAdd) {
                ASSERT_EQ(d().GetBasketItemCount(), 2);
                EXPECT_TRUE(d().IsAlbumInBasket("1005"));
            } else {
                EXPECT_EQ(d().GetBasketItemCount(), 0);
            }
        } else if (c.call == Call::SignUp) {
            EXPECT_TRUE(d().GetSignUpInDoubt());
            d().SetLoginId("new@sonara.test");
            d().SetLoginPassword("new pass");
            EXPECT_EQ(Ask(m().RequestOauthToken()).what, "done");
            EXPECT_EQ(Ask(m().RequestOauthAuthenticating()).what, "done") << "the account was made once";
        } else {
            EXPECT_TRUE(d().GetCardsInDoubt());
            ASSERT_EQ(Ask(m().RequestActivePaymentCardList()).what, "done");
            EXPECT_FALSE(d().GetCardsInDoubt());
            switch (c.call) {
            case Call::CardAdd: EXPECT_EQ(d().GetUserCardCount(), 3); break;
            case Call::CardSelect:
                ASSERT_NE(d().GetUserCard("d1"), nullptr);
                EXPECT_TRUE(d().GetUserCard("d1")->m_bDefault);
                EXPECT_FALSE(d().GetUserCard("d0")->m_bDefault);
                break;
            default:
                EXPECT_EQ(d().GetUserCardCount(), 1);
                EXPECT_EQ(d().GetUserCard("d0"), nullptr);
                break;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    EachChange, LostAnswerTest,
    ::testing::ValuesIn([] {
        std::vector<LostCase> cases;
        for (Call call : {Call::BasketAdd, Call::BasketRemove, Call::CardAdd, Call::CardSelect, Call::CardDelete,
                          Call::SignUp})
            for (const char* mode : {"hold", "reset", "cut", "giveup"}) cases.push_back({call, mode});
        return cases;
    }()),
    [](const ::testing::TestParamInfo<LostCase>& info) {
        return std::string(Name(info.param.call)) + "_" + info.param.mode;
    });

namespace {

enum class Change { BasketAdd, BasketRemove, CardAdd, SignUp, Purchase };

std::string ChangeName(Change c) {
    const char* names[] = {"BasketAdd", "BasketRemove", "CardAdd", "SignUp", "Purchase"};
    return names[static_cast<int>(c)];
}

void PrintTo(Change c, std::ostream* out) { *out << ChangeName(c); }

class RefusedChangeTest : public sonaratest::RequestTest, public ::testing::WithParamInterface<Change> {};

}  // namespace

// A change whose connection is refused never reached the catalogue: it is
// a failure of the network, not an answer lost after the catalogue may have
// acted (nothing is left in doubt, nothing is read again).
TEST_P(RefusedChangeTest, IsAFailedNetworkNotALostAnswer) {
    const Change c = GetParam();
    Run(Types(), [&] {
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        SignIn();
        ASSERT_EQ(Ask(m.RequestCreateBasket()).what, "done");
        const String basket = d.GetBasketID();
        ASSERT_EQ(Ask(m.RequestAddToBasket(basket, "7001", "", 0, 0, 0)).what, "done");
        const int before = Hits("/1.2/basket");
        const bool secure = c == Change::CardAdd || c == Change::SignUp || c == Change::Purchase;
        // A port nobody listens on, held while the change is asked: refused.
        qeltest::ClosedPort refused;
        Qel::Net::NetConnectionHost::MapEndpoint("localhost", secure ? 443 : 80, refused.Port());
        bool queued = false;
        switch (c) {
        case Change::BasketAdd: queued = m.RequestAddToBasket(basket, "7101", "123", 0, 0, 0); break;
        case Change::BasketRemove: queued = m.RequestDeleteBasketItem(basket, d.GetBasketItem(0)->m_strID, 0); break;
        case Change::CardAdd: queued = m.RequestAddPaymentCard("cardNumber=5105105105105100&cardType=MC"); break;
        case Change::SignUp:
            d.SetLoginId("new@sonara.test");
            d.SetLoginPassword("new pass");
            queued = m.RequestUserSignUp();
            break;
        case Change::Purchase: queued = m.RequestPurchaseBasket(basket); break;
        }
        const sonaratest::Outcome& failed = Ask(queued);
        EXPECT_EQ(failed.what, "error");
        EXPECT_EQ(failed.error, REQUEST_ERROR_ABORTED);
        EXPECT_FALSE(d.GetBasketInDoubt());
        EXPECT_FALSE(d.GetCardsInDoubt());
        EXPECT_FALSE(d.GetPurchaseInDoubt());
        EXPECT_FALSE(BasketReadAsked()) << "nothing to read again";
        EXPECT_EQ(Hits("/1.2/basket"), before);
    });
}

INSTANTIATE_TEST_SUITE_P(EachChange, RefusedChangeTest,
                         ::testing::Values(Change::BasketAdd, Change::BasketRemove, Change::CardAdd, Change::SignUp,
                                           Change::Purchase),
                         [](const ::testing::TestParamInfo<Change>& info) { return ChangeName(info.param); });

namespace {

// A change answered with an HTTP error status after it reached the
// catalogue. A 5xx (a gateway's time-out, a server failing as it answered)
// does not say whether the change was made: the fault proxy lets the
// catalogue act and answers the status in its place. A 4xx is a refusal:
// the catalogue answers it without acting.
struct StatusCase {
    Call change;
    int status;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << Name(c.change) << " " << c.status; }

class ServerErrorTest : public CatalogueChangeTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    void SetUp() override {
        CatalogueChangeTest::SetUp();
        if (HasFatalFailure()) return;
        // The account calls through a proxy that ends their TLS and speaks
        // TLS to the catalogue, which checks every signature as it was made.
        secure_ = std::make_unique<qeltest::FaultProxy>(
            Emulator().HttpsPort(),
            qeltest::FaultProxyOptions{.http = true, .tlsCertFile = Emulator().CaFile(),
                                       .tlsKeyFile = Root() + "/tls/ca.key", .targetTlsCaFile = Emulator().CaFile()});
        ASSERT_TRUE(secure_->Started());
        Qel::Net::NetConnectionHost::MapEndpoint("localhost", 443, secure_->Port());
    }
    void TearDown() override {
        secure_.reset();
        CatalogueChangeTest::TearDown();
    }
    // The next call of the change answered with the case's status.
    void AnswerNext(const StatusCase& c) {
        if (c.status < 500) {
            Emulator().Behave(std::string("{\"path\": \"") + PathOf(c.change) + "\", \"mode\": \"status\", \"code\": " +
                              std::to_string(c.status) + "}");
            return;
        }
        ASSERT_TRUE((OverProxy(c.change) ? proxy_ : secure_)->Next(1, "status " + std::to_string(c.status)));
    }
    std::unique_ptr<qeltest::FaultProxy> secure_;
};

}  // namespace

TEST_P(ServerErrorTest, AFiveHundredMayHaveBeenDoneAFourHundredIsARefusal) {
    const StatusCase c = GetParam();
    const bool unknown = c.status >= 500;
    std::vector<RequestType> types = Types();
    types.insert(types.end(), {REQUEST_TYPE_PURCHASE_BUY_NOW, REQUEST_TYPE_USER_LOCKER});
    Run(types, [&] {
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        String basket, item;
        SignedInWithABasket(basket, item);
        if (HasFatalFailure()) return;
        const int before = Hits(PathOf(c.change)), reads = Hits("/1.2/basket");
        AnswerNext(c);
        if (HasFatalFailure()) return;
        const sonaratest::Outcome& failed = Ask(SendChange(c.change, basket, item).queued);
        EXPECT_EQ(failed.what, "error") << "an error status is no success";
        EXPECT_EQ(Hits(PathOf(c.change)), before + 1) << "sent once";
        switch (c.change) {
        case Call::BuyNow:
        case Call::BuyAll:
            EXPECT_EQ(d.GetPurchaseInDoubt(), unknown);
            EXPECT_EQ(d.GetLockerInDoubt(), unknown);
            EXPECT_EQ(d.IsUncheckedPurchase("1002", ""), unknown) << "the purchase's mark";
            EXPECT_EQ(ReadFile("Home/changes-in-doubt.xml").empty(), !unknown);
            break;
        case Call::BasketAdd:
        case Call::BasketRemove:
            if (unknown) {
                // Read again at once, and shown as the catalogue holds it.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !d.GetBasketInDoubt(); }));
                EXPECT_EQ(Hits("/1.2/basket"), reads + 1);
                EXPECT_EQ(d.GetBasketItemCount(), c.change == Call::BasketAdd ? 2 : 0);
            } else {
                EXPECT_FALSE(d.GetBasketInDoubt());
                EXPECT_FALSE(BasketReadAsked()) << "nothing to read again";
                EXPECT_EQ(Hits("/1.2/basket"), reads);
                EXPECT_EQ(d.GetBasketItemCount(), 1) << "a refusal changes nothing here";
            }
            break;
        case Call::SignUp: EXPECT_EQ(d.GetSignUpInDoubt(), unknown); break;
        default: {
            EXPECT_EQ(d.GetCardsInDoubt(), unknown);
            ASSERT_EQ(Ask(m.RequestActivePaymentCardList()).what, "done");
            // What the account holds: the change made behind a 5xx, none behind a 4xx.
            const int cards = c.change == Call::CardAdd ? 3 : c.change == Call::CardDelete ? 1 : 2;
            EXPECT_EQ(d.GetUserCardCount(), unknown ? cards : 2);
            if (c.change == Call::CardSelect) EXPECT_EQ(d.GetUserCard("d1")->m_bDefault, unknown);
            break;
        }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    EachChange, ServerErrorTest,
    ::testing::ValuesIn([] {
        std::vector<StatusCase> cases;
        for (Call a : {Call::BuyNow, Call::BuyAll, Call::BasketAdd, Call::BasketRemove,
                           Call::CardAdd, Call::CardSelect, Call::CardDelete, Call::SignUp})
            for (int status : {500, 504, 403}) cases.push_back({a, status});
        return cases;
    }()),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        return std::string(Name(info.param.change)) + "_" + std::to_string(info.param.status);
    });
