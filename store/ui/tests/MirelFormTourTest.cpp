// Every form and popup the store's view factory makes, opened on the
// running store (the demo store's replies) in portrait and in landscape and
// judged by the readable-text report (the form tour). One row a form or
// popup: its id, its name and what it is opened with (MirelTourStops.h; the
// popups' rows are shared with the back-key test).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"
#include "tests/MirelTourStops.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"

#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/PaymentPage.h"
#include "qeltest/FormTour.h"

namespace {

using mireltour::Opening;
using mireltour::ParamsOf;
using mireltour::kProduct;

// Valid just while the store runs; the stops below call it when they are visited, not when their
// list is built.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

}  // namespace

class MirelTour : public qeltest::FormTour<MirelTour, MirelShellTest> {
public:
    // The stops are lambdas outside the class, so they reach the fixture's helpers through these
    // public wrappers. A form gets up to 20 seconds to come to the top.
    static bool WaitForm(int id) { return WaitForTopForm(id, std::chrono::seconds(20)); }
    static bool WaitPopupShown(int id) { return WaitForPopup(id); }
    // Keeps the pointer and not a copy of the text, so the text must live until the wait ends; the
    // table's string literals do.
    static bool WaitShown(const char* text) { return qeltest::RunLoopUntil([text] { return Shows(text); }); }
    // The server's address is known once a test runs, so the table holds bare paths such as
    // /img/icon_D-2.png and each stop turns them into full addresses through this.
    std::string StoreUrl(const std::string& path) const { return server.Url(path); }

    // The debit-card registration's page over HTTPS as pay.example, and the
    // store's settings pointing at it.
    void StartPaymentPage()
    {
        // The authority comes first because the server is built from it, and its certificate names
        // pay.example, the host in the address set below.
        payCa = std::make_unique<QelPeer::TestCa>(Root(), "pay-ca", "pay.example");
        paySite = std::make_unique<QelPeer::HttpServer>(*payCa);
        // The page is added before the server starts, so no request can arrive ahead of it.
        payPage.AddTo(*paySite);
        paySite->Start();
        // Connections to pay.example:443 go to the local server's port, while the client goes on
        // using the name that the certificate carries.
        Qel::Net::NetConnectionHost::MapEndpoint("pay.example", 443, paySite->Port());
        // Without this the client would have no reason to accept a certificate signed by the
        // test's own authority.
        Qel::Net::NetConnectionHost::SetCaFile(payCa->CaFile());
        CMirelUtil::GetInstance()->Config()->SetIranDebitUrl(Qel::Base::String("https://pay.example/register"));
    }

protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        // The account the demo store knows, with a birth date, for the forms that need a signed-in
        // user.
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        SetProfile("account.birth_date", "19900714");
        UseDemoStore();
    }
    void TearDown() override
    {
        // Set just by the stop that called StartPaymentPage; the other stops have nothing to undo
        // here.
        if (paySite) {
            paySite->Stop();
            // The endpoint map and the CA file are static settings of the process, not of this
            // fixture, so they would carry over into the next test.
            Qel::Net::NetConnectionHost::ClearEndpointMaps();
            Qel::Net::NetConnectionHost::SetCaFile("");
        }
        MirelShellTest::TearDown();
    }

private:
    // Members are destroyed in reverse order: the page, then the server, then the authority the
    // server was built from. TearDown has stopped the server by then.
    std::unique_ptr<QelPeer::TestCa> payCa;
    std::unique_ptr<QelPeer::HttpServer> paySite;
    QelPeer::PaymentPage payPage;
};

namespace {

// The forms of the factory but the featured tab (the first stop), and its
// popups, each opened over the featured tab with the demo's product (or
// what its opener hands it). Not here: the screenshot list and the
// full-screen screenshot, which show pictures and no text for the report to
// judge. The web purchase's processing form is the splash picture only: it
// is judged with the progress popup the web purchase shows over it.
const std::vector<Opening>& Forms()
{
    // A row reads: id, name, then parameters by type (text, int, bool, store path, double), then
    // the step before opening, the text to wait for and the popup to open over the form. Rows with
    // a text but no values between name the fields instead, which must keep the order of
    // declaration. A value in the wrong group reaches the form with the wrong type: 100012 is an
    // int in form 1041, 100056 a double in form 1040.
    static const std::vector<Opening> forms = {
        {1000, "the splash", kProduct},
        {1001, "the self-update", kProduct},
        {1002, "the engine test form", kProduct},
        {1004, "the top tab", kProduct},
        {1005, "the category tab", kProduct},
        {.id = 1006, .name = "the sub-categories", .params = {{100000, "C-1"}, {100001, "01"}, {100002, "Games"}},
         .waitFor = "Lifestyle"},
        {1007, "a category's products", {{100000, "C-1"}, {100001, "01"}, {100002, "Lifestyle"}}},
        {1008, "the search", kProduct},
        {1009, "the product page", kProduct},
        {1010, "the product page by GUID", kProduct},
        {.id = 1011, .name = "a product set", .params = {{100029, "PS-1"}}, .waitFor = "Paper Orchard"},
        {1012, "the comments", kProduct},
        {1013, "a comment", {{100003, "D-1"}, {100017, "K-D-1-1"}, {100004, "Lantern Keeper"}}},
        {1014, "writing a comment", kProduct},
        {1015, "changing a comment", kProduct},
        {1016, "my page", kProduct},
        {1017, "the purchased list", kProduct},
        {1018, "a purchase's detail", {{100003, "D-1"}, {100018, "O-D-1"}}},
        {1019, "customers also bought", kProduct},
        {1020, "the problem report", kProduct},
        {1021, "my vouchers", kProduct},
        {1022, "the voucher choice", kProduct},
        {1023, "the voucher registration", kProduct},
        {1024, "the account registration", kProduct},
        {1025, "the card registration", kProduct},
        {1026, "the card with sign-in", kProduct},
        {1027, "the payment information", kProduct},
        {1028, "the card change", kProduct},
        {1030, "a package's items", kProduct},
        {1031, "the login confirmation", {}, {}, {{100088, false}}},
        {1032, "the disclaimer", kProduct},
        {1033, "the settings", kProduct},
        {1034, "about", kProduct},
        {1035, "the consents", kProduct},
        {1036, "the downloads list", kProduct},
        {1037, "the mini product page", kProduct},
        {.id = 1038, .name = "the premium-SMS password",
         .params = {{100050, "4821"}, {100004, "Paper Orchard"}, {100010, "1.99"}},
         .waitFor = "Enter the numbers above to buy."},
        {.id = 1039, .name = "the cyber cash",
         .params = {{100052, "Sun Cash@10@https://t.example/sun;Moon Cash@20@https://t.example/moon"}},
         .waitFor = "any e-mail address: https://t.example/sun"},
        {1040, "the prepaid-card registration", {{100011, "EUR"}, {100055, "Sun Cards@PM-1@https://t.example/1@1;Lantern Cards@PM-7@https://t.example/2@3"}},
         {}, {}, {}, {{100056, 10.0}}},
        {1041, "the prepaid purchase",
         {{100004, "Paper Orchard"}, {100008, "Fold Studio"}, {100010, "1.99"}, {100011, "EUR"}, {100045, ""},
          {100055, "Sun Cards@PM-1@https://t.example/1@1;Lantern Cards@PM-7@https://t.example/2@3"},
          {100057, "11@1.00;22@4.00"}},
         {{100007, 7}, {100012, 2}}, {{100044, false}, {100088, false}}, {{100005, "/img/icon_D-2.png"}}, {}, {},
         "Card number: 22"},
        {.id = 1042, .name = "the status update",
         .params = {{100060, "twitter"}, {100059, "http://store.example/D-2"}, {100004, "Paper Orchard"}},
         .waitFor = "[Paper Orchard]"},
        {1043, "the purchase screen",
         {{100004, "Paper Orchard"}, {100008, "Small Things"}, {100010, "1.99"}, {100045, "1.99"}, {100011, "EUR"},
          {100003, "D-2"}, {100066, "g.d-2"}, {100039, "1.99"}, {100048, "1.99"}, {100052, ""}, {100055, ""},
          {100072, ""}},
         {{100063, 2}, {100012, 0}, {100064, 6}},
         {{100033, false}, {100034, false}, {100035, false}, {100036, false}, {100037, false}, {100044, false},
          {100047, false}, {100073, false}}},
        {1044, "the wish list", kProduct},
        {1045, "the updates list", kProduct},
        {1047, "the large screenshots", {}, {{100014, 2}, {100016, -1}}, {}, {{100013, "/img/shot_D-2_SHOT1_.png"}}},
        {1048, "the seller's items", kProduct},
        {1049, "a flexible category's products", {{100002, ""}}},
        {1050, "the card types", kProduct},
        {1051, "the card number", kProduct},
        {1052, "the security code", kProduct},
        {1053, "the expiry date", kProduct},
        {1054, "a content type's products", kProduct},
        {1055, "the real-name verification", kProduct},
        {1056, "the Korean phone bill", kProduct},
        {.id = 1057, .name = "the premium-SMS terms",
         .params = {{100004, "Paper Orchard"}, {100010, "1.99"},
                    {100105, "Premium messages cost 1.99 each. The store sends one message for this purchase."}},
         .waitFor = "The store sends one message for this purchase."},
        {.id = 1058, .name = "the premium-SMS payment information",
         .params = {{100004, "Paper Orchard"}, {100010, "1.99"},
                    {100101, "The purchase is paid by one premium message to 4821."}},
         .waitFor = "paid by one premium message"},
        {1059, "the debit-card web registration", {}, {}, {}, {}, {}, [](MirelTour& t) { t.StartPaymentPage(); },
         "Debit card registration"},
        {1060, "the web purchase's processing, its progress over it", {}, {}, {}, {}, {}, {}, nullptr, 2023},
    };
    return forms;
}

// The list holds one stop for the featured tab, one for each row of Forms() and one for each row
// of Popups(). Building it opens nothing; the lambdas do their work when a stop is visited.
std::vector<MirelTour::Stop> Stops()
{
    std::vector<MirelTour::Stop> stops;
    // The store's forms keep the portrait orientation they are made in (every
    // form is laid out for the portrait screen): each is judged in portrait.
    const auto portrait = qeltest::Turns::PORTRAIT_ONLY;
    // The store starts on form 1003, so this stop has nothing to open and just waits.
    stops.push_back({"the featured tab", [](MirelTour&) { ASSERT_TRUE(MirelTour::WaitForm(1003)); }, portrait});
    for (const Opening& o : Forms()) {
        // The row is copied into the lambda, which runs long after the loop has ended.
        stops.push_back({o.name, [o](MirelTour& t) {
                             // The form must be stacked on a finished start: opened earlier, it
                             // could be covered by the featured tab still to come.
                             ASSERT_TRUE(MirelTour::WaitForm(1003));
                             // Runs before the form is opened, because form 1059 needs the payment
                             // page's address in the settings by then.
                             if (o.prepare) o.prepare(t);
                             MirelViewParam params = ParamsOf(o, [&t](const std::string& path) { return t.StoreUrl(path); });
                             // A refused opening fails here at once, instead of as a 20-second
                             // wait for a form that never comes.
                             ASSERT_EQ(Manager().StackForm(o.id, &params), E_SUCCESS);
                             ASSERT_TRUE(MirelTour::WaitForm(o.id));
                             // A form can be on top before its content has arrived. Rows with a
                             // text wait for it, so that the report judges the filled form and not
                             // an empty one.
                             if (o.waitFor) ASSERT_TRUE(MirelTour::WaitShown(o.waitFor)) << o.waitFor;
                             // 0 means no popup. Form 1060 sets 2023, since the form alone has no
                             // text to judge.
                             if (o.popupOver) {
                                 ASSERT_EQ(Manager().OpenPopup(o.popupOver), E_SUCCESS);
                                 ASSERT_TRUE(MirelTour::WaitPopupShown(o.popupOver));
                             }
                             // Gives late replies and drawing half a second to finish. For rows
                             // without a text to wait for, this is the one pause between the
                             // form's arrival and the report.
                             qeltest::RunLoopFor(std::chrono::milliseconds(500));
                         }, portrait});
    }
    for (const Opening& o : mireltour::Popups()) {
        // Unlike the form stops, these do not read a row's prepare or popupOver, so setting either
        // in a popup's row has no effect here. There is no closing half second either: a popup
        // whose text comes late needs a waitFor.
        stops.push_back({o.name, [o](MirelTour& t) {
                             ASSERT_TRUE(MirelTour::WaitForm(1003));
                             // The parameters are built inside the stop, when the server that
                             // supplies the full addresses is running.
                             MirelViewParam params = ParamsOf(o, [&t](const std::string& path) { return t.StoreUrl(path); });
                             ASSERT_EQ(Manager().OpenPopup(o.id, &params), E_SUCCESS);
                             ASSERT_TRUE(MirelTour::WaitPopupShown(o.id));
                             if (o.waitFor) ASSERT_TRUE(MirelTour::WaitShown(o.waitFor)) << o.waitFor;
                         }, portrait});
    }
    return stops;
}

}  // namespace

TEST_P(MirelTour, IsReadable)
{
    // The visit has to happen inside RunStore, because the manager and its frame exist while the
    // store runs. Each stop is a test of its own with a freshly started store, so a form left open
    // by one cannot affect the next.
    ASSERT_EQ(RunStore([&] { Visit(Manager().GetFrame()); }), E_SUCCESS);
}

// A form added to Forms() or a popup added to Popups() becomes a test through this line, with no
// other change here.
QELTEST_FORM_TOUR(MirelTour, Stops());
