// The demo store's ledger as the store client meets it over the network:
// a purchase with a voucher (paid less the voucher, which is used up), wish
// list changes and a comment written and changed show in the replies that
// follow from them (read by xmllint), each comment has its detail, a demo
// started again on the same state file answers the same, a deleted comment
// is gone for good, a voucher registered by its code is listed (an unknown
// code refused), a card change is kept without the card's number, my
// page's switches are kept, and a new account starts with nothing bought or
// wished.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QelPeer/DemoLedger.h"
#include "QelPeer/DemoStore.h"
#include "QelPeer/StoreServer.h"

namespace {

namespace fs = std::filesystem;

const std::string kDemo = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo";
const std::string kBase = "http://store.example";

// One demo server with its ledger, as store-demo-server runs them.
struct Demo {
    explicit Demo(const std::string& stateFile, bool newAccount = false)
        : ledger(kDemo + "/replies", kBase, stateFile, newAccount)
    {
        server.Start();
        QelPeer::DemoStore::Load(server, kBase, kDemo + "/replies", kDemo + "/images");
        ledger.Attach({&server});
    }
    ~Demo() { server.Stop(); }

    // The reply to a request of the function with these parameters.
    std::string Ask(const std::string& function, const std::vector<std::pair<std::string, std::string>>& params = {})
    {
        std::string body = "<NorwendProtocol version=\"0.9\"><request name=\"" + function + "\" transactionId=\"1\">";
        for (const auto& [name, value] : params) body += "<param name=\"" + name + "\">" + value + "</param>";
        body += "</request></NorwendProtocol>";
        const std::string request = "POST /hub HTTP/1.1\r\nHost: " + server.BaseUrl().substr(7) +
                                    "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(server.Port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval bound{10, 0};   // a reply that does not come fails the test, not the run
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[16384];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
        }
        ::close(fd);
        const std::size_t head = answer.find("\r\n\r\n");
        return head == std::string::npos ? "" : answer.substr(head + 4);
    }

    QelPeer::StoreServer server;
    QelPeer::DemoLedger ledger;
};

// What xmllint finds at the XPath in the document ("" when it does not parse).
std::string XPath(const std::string& document, const std::string& path)
{
    const std::string file = (fs::temp_directory_path() / ("demo-ledger-" + std::to_string(::getpid()) + ".xml")).string();
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fwrite(document.data(), 1, document.size(), out);
        std::fclose(out);
    }
    std::string found;
    if (FILE* pipe = ::popen(("xmllint --xpath \"" + path + "\" " + file + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) found += buffer;
        ::pclose(pipe);
    }
    std::remove(file.c_str());
    if (!found.empty() && found.back() == '\n') found.pop_back();
    return found;
}

std::string At(int row, const std::string& name)
{
    return "string(//list[" + std::to_string(row) + "]/value[@name='" + name + "'])";
}

struct Expect {
    const char* function;
    const char* product;   // the productID asked for, if any
    std::string path, value;
    const char* comment = nullptr;   // the commentID asked for, if any
};

// What the replies say once Paper Orchard (1.99) is bought with the
// welcome voucher (1.00 off), Night Ferry wished, Word Loom unwished and a
// comment written on Paper Orchard and changed.
const std::vector<Expect> kAfter = {
    {"purchaseListEx", nullptr,
     "concat(count(//list), ' ', " + At(1, "productID") + ", ' ', " + At(1, "purchasedPrice") + ", ' ', " +
         At(2, "productID") + ", ' ', " + At(2, "purchasedPrice") + ")",
     "5 D-4 2.49 D-2 0.99"},
    {"getDownloadList", nullptr, "count(//list[value[@name='GUID']='demo.d-2'])", "1"},
    {"productDetail", "D-2", "concat(" + At(1, "alreadyPurchased") + ", ' ', " + At(1, "productCommentCnt") + ")", "Y 4"},
    {"productDetail", "D-5", "concat(" + At(1, "alreadyPurchased") + ", ' ', " + At(1, "productCommentCnt") + ")", "N 3"},
    // bought before the demo started; a bought product's page names its order
    {"productDetail", "D-1", "concat(" + At(1, "alreadyPurchased") + ", ' ', " + At(1, "orderID") + ")", "Y O-D-1"},
    {"productDetail", "D-2", At(1, "orderID"), "O-D-2"},
    {"productDetail", "D-5", At(1, "orderID"), ""},
    {"purchaseDetail", "D-2",
     "concat(" + At(1, "productName") + ", '|', " + At(1, "normalPrice") + ", '|', " + At(1, "paymentAmount") +
         ", '|', " + At(1, "couponName") + ")",
     "Paper Orchard|1.99|0.99|Welcome voucher"},
    {"customerCouponList", nullptr, "concat(count(//list), ' ', " + At(1, "couponIssuedSEQ") + ")", "1 2"},
    {"purchaseCouponList", nullptr, "concat(count(//list), ' ', " + At(1, "couponIssuedSEQ") + ")", "1 2"},
    {"wishList", nullptr,
     "concat(" + At(1, "productID") + ", ' ', " + At(2, "productID") + ", ' ', " + At(3, "productID") + ", ' ', " +
         At(3, "wishListID") + ", ' ', //response/@totalCount)",
     "D-5 D-2 D-11 W-D-11 3"},
    {"commentList", "D-2",
     "concat(" + At(1, "productComment") + ", '|', " + At(1, "averageRating") + ", '|', " + At(1, "userID") + ", '|', " +
         At(2, "userName") + ", '|', count(//list))",
     "Calm & <quiet>,\nas promised|8|U-DEMO|Ann|4"},
    {"commentDetail", "D-2",
     "concat(//response/@name, '|', " + At(1, "productComment") + ", '|', " + At(1, "ratingValue") + ", '|', " +
         At(1, "userID") + ")",
     "commentDetail|Calm & <quiet>,\nas promised|8|U-DEMO", "K-D-2-demo-1"},
    {"commentDetail", "D-2", "concat(" + At(1, "userName") + ", '|', " + At(1, "productComment") + ")",
     "Ann|Lovely to use every day.", "K-D-2-1"},
    {"commentList", "D-5", "count(//list)", "3"},
};

void ExpectReplies(Demo& demo, const std::vector<Expect>& expected)
{
    for (const Expect& e : expected) {
        std::vector<std::pair<std::string, std::string>> params;
        if (e.product) params.emplace_back("productID", e.product);
        if (e.comment) params.emplace_back("commentID", e.comment);
        const std::string reply = demo.Ask(e.function, params);
        EXPECT_EQ(XPath(reply, e.path), e.value) << e.function << " " << (e.product ? e.product : "") << "\n" << reply;
    }
}

TEST(MirelDemoLedger, WhatTheAccountDidShowsAndStaysAcrossRestarts)
{
    const fs::path folder = fs::temp_directory_path() / ("demo-ledger-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string state = (folder / "demo-store.txt").string();
    std::string commentId;
    {
        Demo demo(state);
        // The client sends the price before the voucher.
        demo.Ask("EasybuyPurchase", {{"productID", "D-2"}, {"paymentAmountPrice", "1.99"}, {"couponIssuedSEQ", "1"}});
        demo.Ask("EasybuyPurchase", {{"productID", "D-2"}, {"paymentAmountPrice", "1.99"}});   // bought once
        // The voucher is used up: another purchase with it pays the full price.
        demo.Ask("EasybuyPurchase", {{"productID", "D-4"}, {"paymentAmountPrice", "2.49"}, {"couponIssuedSEQ", "1"}});
        demo.Ask("createWishList", {{"productID", "D-5"}});
        demo.Ask("deleteWishList", {{"wishListId", "W-D-8"}});
        demo.Ask("commentRegister",
                 {{"productID", "D-2"}, {"rating", "6"}, {"comment", "Calm &amp; &lt;quiet&gt;,&#10;as promised"}});
        demo.Ask("commentModify", {{"productID", "D-2"},
                                   {"commentID", "K-D-2-demo-1"},
                                   {"ratingValue", "8"},
                                   {"comment", "Calm &amp; &lt;quiet&gt;,&#10;as promised"}});
        ExpectReplies(demo, kAfter);
        commentId = XPath(demo.Ask("commentList", {{"productID", "D-2"}}), At(1, "commentID"));
        ASSERT_FALSE(commentId.empty());
    }
    EXPECT_FALSE(fs::exists(state + ".new"));
    {
        Demo again(state);
        ExpectReplies(again, kAfter);
        again.Ask("commentDelete", {{"productID", "D-2"}, {"commentID", commentId}});
        again.Ask("commentDelete", {{"productID", "D-2"}, {"commentID", "K-D-2-1"}});   // not the account's own
    }
    Demo third(state);
    ExpectReplies(third, {{"commentList", "D-2", "concat(" + At(1, "userName") + ", ' ', count(//list))", "Ann 3"},
                          {"productDetail", "D-2", At(1, "productCommentCnt"), "3"},
                          {"purchaseListEx", nullptr, At(2, "productID"), "D-2"}});
    fs::remove_all(folder);
}

TEST(MirelDemoLedger, AVoucherByItsCodeAndACardChangeStayAcrossRestarts)
{
    const fs::path folder = fs::temp_directory_path() / ("demo-ledger-codes-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string state = (folder / "demo-store.txt").string();
    const std::vector<Expect> registered = {
        {"customerCouponList", nullptr, "concat(count(//list), ' ', " + At(3, "couponName") + ", ' ', " + At(3, "couponIssuedSEQ") + ")",
         "3 Spring voucher 3"},
        {"purchaseCouponList", nullptr, "concat(count(//list), ' ', " + At(3, "discountPrice") + ")", "3 0.50"},
    };
    {
        Demo demo(state);
        EXPECT_EQ(XPath(demo.Ask("customerCouponRegister", {{"couponCode", "NOSUCH"}}), "string(//errorString/@errorCode)"),
                  "7003");
        EXPECT_EQ(XPath(demo.Ask("customerCouponRegister", {{"couponCode", "SPRING5"}}), "string(//response/@returnCode)"),
                  "0");
        demo.Ask("customerCouponRegister", {{"couponCode", "SPRING5"}});   // listed once
        ExpectReplies(demo, registered);
        // Two companies to choose from; a card change and a report taken.
        EXPECT_EQ(XPath(demo.Ask("searchCard"), "concat(count(//list), ' ', " + At(2, "cardCompanyCode") + ")"), "2 HC");
        EXPECT_EQ(XPath(demo.Ask("creditCardRegister", {{"cardType", "HC"},
                                                         {"cardNum", "4000000000001111"},
                                                         {"cvs", "123"},
                                                         {"expirationMonth", "03"},
                                                         {"expirationYear", "2028"}}),
                        "string(//response/@returnCode)"),
                  "0");
        EXPECT_EQ(XPath(demo.Ask("reportAppDefect", {{"productID", "D-2"}, {"type", "1"}, {"comment", "It stops."}}),
                        "string(//response/@returnCode)"),
                  "0");
    }
    const std::string kept = QelPeer::StoreServer::ReadFile(state);
    EXPECT_NE(kept.find("card\tHC\t1111\t03\t2028\n"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("4000000000001111"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("123"), std::string::npos) << kept;
    {
        Demo again(state);
        ExpectReplies(again, registered);
        // The registered voucher is used like the others.
        again.Ask("EasybuyPurchase", {{"productID", "D-2"}, {"paymentAmountPrice", "1.99"}, {"couponIssuedSEQ", "3"}});
        ExpectReplies(again, {{"customerCouponList", nullptr, "count(//list)", "2"},
                              {"purchaseDetail", "D-2", At(1, "paymentAmount"), "1.49"}});
    }
    EXPECT_NE(QelPeer::StoreServer::ReadFile(state).find("card\tHC\t1111\t03\t2028\n"), std::string::npos);
    fs::remove_all(folder);
}

// My page's two switches: the sign-in's answer carries them as last set
// (smart recommendations on, push notification off), in the same run and
// after a restart on the same state file; the first answer is the demo's.
TEST(MirelDemoLedger, MyPagesSwitchesStayAcrossRestarts)
{
    const fs::path folder = fs::temp_directory_path() / ("demo-ledger-switches-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string state = (folder / "demo-store.txt").string();
    const std::string switches = "concat(" + At(1, "smartClsf") + ", ' ', " + At(1, "pushSvcYn") + ")";
    {
        Demo demo(state);
        EXPECT_EQ(XPath(demo.Ask("login"), switches), "N 1");
        EXPECT_EQ(XPath(demo.Ask("enableSmart", {{"enable", "1"}, {"gender", "1"}}), "string(//response/@returnCode)"), "0");
        EXPECT_EQ(XPath(demo.Ask("deregisterWebOTAService"), "string(//response/@returnCode)"), "0");
        EXPECT_EQ(XPath(demo.Ask("login"), switches), "Y 0");
    }
    {
        Demo again(state);
        EXPECT_EQ(XPath(again.Ask("login"), switches), "Y 0");
        // The other way round, and kept so.
        again.Ask("enableSmart", {{"enable", "0"}, {"gender", "1"}});
        again.Ask("registerWebOTAService", {{"regID", "R-1"}});
        EXPECT_EQ(XPath(again.Ask("login"), switches), "N 1");
    }
    {
        Demo third(state);
        EXPECT_EQ(XPath(third.Ask("login"), switches), "N 1");
        EXPECT_EQ(XPath(third.Ask("login"), At(1, "userID")), "U-DEMO");
    }
    fs::remove_all(folder);
}

TEST(MirelDemoLedger, ANewAccountHasBoughtAndWishedNothing)
{
    Demo demo("", true);
    ExpectReplies(demo, {{"purchaseListEx", nullptr, "count(//list)", "0"},
                         {"getDownloadList", nullptr, "count(//list)", "0"},
                         {"wishList", nullptr, "count(//list)", "0"},
                         {"customerCouponList", nullptr, "count(//list)", "2"},
                         {"productDetail", "D-1", At(1, "alreadyPurchased"), "N"},
                         {"commentList", "D-2", "count(//list)", "3"}});
    demo.Ask("EasybuyPurchase", {{"productID", "D-1"}, {"paymentAmountPrice", "0.00"}});
    ExpectReplies(demo, {{"purchaseListEx", nullptr, "concat(count(//list), ' ', " + At(1, "productID") + ")", "1 D-1"},
                         {"purchaseDetail", "D-1", At(1, "paymentAmount"), "0.00"}});
}

}  // namespace
