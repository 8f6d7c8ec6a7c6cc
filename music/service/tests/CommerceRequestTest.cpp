/*
 * Runs the basket, purchase, locker, card and sign-up requests against the emulator. Results are
 * checked in the outcome that Ask returns, in DataManager, in the basket file on disk and in the
 * emulator's record of what was sent. Steps within a Run body depend on each other: items put in
 * the basket early are the ones later steps remove, price or reload. SignIn comes before the
 * purchase, locker and card requests, while the basket lifecycle runs without it. An answer set
 * for a path stays until another is set, so tests put the normal one back before they need it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RequestHarness.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

class CommerceRequestTest : public sonaratest::RequestTest {
protected:
    DataManager& d() { return *DataManager::ms_this; }
    RequestManager& m() { return *RequestManager::ms_this; }
    void Serve(const std::string& path, const std::string& fixture) {
        Emulator().Behave("{\"path\": \"" + path + "\", \"mode\": \"fixture\", \"name\": \"" + fixture + "\"}");
    }
    // Takes two stretches of the enum, so it depends on the order of RequestType. Charts and album
    // track lists lie outside both, and a test that asks for them has to add their types itself.
    std::vector<RequestType> All() const {
        std::vector<RequestType> types;
        for (int t = REQUEST_TYPE_CREATE_BASKET; t <= REQUEST_TYPE_DELETE_BASKET_ITEM; ++t) types.push_back(RequestType(t));
        for (int t = REQUEST_TYPE_OAUTH_REQUEST_TOKEN; t <= REQUEST_TYPE_TRACK2; ++t) types.push_back(RequestType(t));
        return types;
    }
};

}  // namespace

TEST_F(CommerceRequestTest, BasketLifecycle) {
    Run(All(), [&] {
        EXPECT_EQ(Ask(m().RequestCreateBasket()).what, "done");
        EXPECT_EQ(d().GetBasketID(), String("b-1001"));
        EXPECT_TRUE(d().GetBasketReady());
        // The basket id is also kept on disk, and the text is compared exactly, down to the tab
        // and the last line break.
        EXPECT_EQ(ReadFile("Home/basket.xml"), "<Basket>\n\t<ID>b-1001</ID>\n</Basket>\n");

        // An empty track id puts the whole release in the basket. The next add names track 123 of
        // release 7101, and only that track goes in.
        EXPECT_EQ(Ask(m().RequestAddToBasket("b-1001", "7001", "", 3, 1, 2)).what, "done");
        EXPECT_EQ(recorder.Last().data.index, 3);
        EXPECT_TRUE(d().IsAlbumInBasket("7001"));
        EXPECT_EQ(Ask(m().RequestAddToBasket("b-1001", "7101", "123", 0, 0, 0)).what, "done");
        EXPECT_TRUE(d().IsTrackInBasket("123"));
        EXPECT_EQ(d().GetBasketItemCount(), 2);
        // The release at 7.99 and the track at 0.79 add up to 8.78. Once the release is removed
        // below, 0.79 is left.
        EXPECT_EQ(d().GetBasketFormattedPrice(), String("£8.78"));

        // Removal goes by the id of the basket item, not by the release id 7001. The id is copied
        // first, because the item it comes from leaves the basket with the request.
        String release = d().GetAlbumBasketItem(0)->m_strID;
        EXPECT_EQ(Ask(m().RequestDeleteBasketItem("b-1001", release, 0)).what, "done");
        EXPECT_EQ(d().GetBasketItemCount(), 1);
        EXPECT_FLOAT_EQ(d().GetBasketPrice(), 0.79f);

        // Reset first, so that the true value below can only come from the basket reply.
        d().SetBasketReady(false);
        EXPECT_EQ(Ask(m().RequestBasketInfo("b-1001")).what, "done");
        EXPECT_TRUE(d().GetBasketReady());
        EXPECT_EQ(d().GetTrackBasketItem(0)->m_strTrackID, String("123"));

        // Replies the emulator is told to give: a repeated item id, a price that is no number.
        Serve("/1.2/basket", "basket_duplicate_items.xml");
        EXPECT_EQ(Ask(m().RequestBasketInfo("b-1001")).what, "done");
        EXPECT_EQ(d().GetBasketItemCount(), 2) << "the repeated item id is dropped";
        EXPECT_EQ(d().GetBasketID(), String("b-1001")) << "only a create reply sets the id";
        Serve("/1.2/basket/removeitem", "basket_bad_price.xml");
        EXPECT_EQ(Ask(m().RequestDeleteBasketItem("b-1001", "i9", 0)).what, "done");
        EXPECT_FLOAT_EQ(d().GetBasketPrice(), 0.0f) << "a price that is no number is 0";

        // A create reply without a basket id is unusable.
        d().SetBasketID("");
        Serve("/1.2/basket/create", "status_ok_empty.xml");
        // The reply has a good status but no id, so a good status alone does not make a create
        // reply usable.
        EXPECT_EQ(Ask(m().RequestCreateBasket()).error, REQUEST_ERROR_BAD_REPLY);
        // The service rejects a stored basket it does not know.
        Emulator().Behave("{\"path\": \"/1.2/basket\"}");
        // With the normal replies back in place, the emulator looks at the id again. Under the
        // fixture set earlier, any id would have been answered with a basket.
        EXPECT_EQ(Ask(m().RequestBasketInfo("stale")).what, "error");
        EXPECT_EQ(d().GetErrorCode(), String("7001"));
    });
    std::string all = Emulator().Requests();
    // The key follows directly after the release id, so the empty track id of the first add is
    // left out of the query altogether.
    EXPECT_NE(all.find("basketid=b-1001&releaseid=7001&oauth_consumer_key=qorvith&country=GB"), std::string::npos);
    EXPECT_NE(all.find("releaseid=7101&trackid=123&oauth_consumer_key"), std::string::npos);
}

TEST_F(CommerceRequestTest, BasketFileThatCannotBeWrittenIsError9) {
    Run(All(), [&] {
        ASSERT_EQ(Ask(m().RequestCreateBasket()).what, "done");
        ASSERT_EQ(Ask(m().RequestAddToBasket(d().GetBasketID(), "7001", "", 0, 0, 0)).what, "done");
        // A folder in the file's place makes the write fail.
        ASSERT_EQ(system(("rm " + HostPath("Home/basket.xml") + " && mkdir -p " + HostPath("Home/basket.xml") + "/x").c_str()), 0);
        const auto& r = Ask(m().RequestBasketInfo(d().GetBasketID()));
        // The reply itself was good. Only the saving failed, and that has an error value of its
        // own, apart from a bad reply.
        EXPECT_EQ(r.error, REQUEST_ERROR_BASKET_NOT_SAVED);
        EXPECT_EQ(d().GetBasketItemCount(), 1) << "the basket in memory is updated";
    });
}

TEST_F(CommerceRequestTest, PurchasesAndLockerWithDownloadAddresses) {
    Run(All(), [&] {
        ASSERT_TRUE(DBManager::Create());
        SignIn();
        EXPECT_EQ(Ask(m().RequestPurchaseBasket("b-1001")).what, "done");
        const auto& releases = d().GetPurchaseBasketLockerReleases();
        // Asserted because the next line follows the first entry of the map without a further
        // check.
        ASSERT_EQ(releases.size(), 1u);
        const LockerTrack& t = *releases.begin()->second->m_trackMap.begin()->second;
        EXPECT_EQ(t.m_downloadUrlMap.size(), 2u) << "two formats; the repeated format id keeps the first";
        // The map is keyed by the format id as text. When a format id comes twice, the address
        // that came first stays.
        EXPECT_EQ(t.m_downloadUrlMap.at("17")->m_strUrl, String("http://dl/9001.mp3"));
        EXPECT_EQ(t.m_nRemainingDownloads, 0) << "\"abc\" is 0";
        EXPECT_EQ(t.m_strArtistAppearsAs, String("Harbour"));

        // The track id comes before the release id here, the other way round from
        // RequestAddToBasket.
        EXPECT_EQ(Ask(m().RequestBuyNow("", "7001", 0.5f)).what, "done");

        const auto& page1 = Ask(m().RequestUserLocker(1, "purchaseDate desc"));
        EXPECT_EQ(page1.what, "done");
        // The size is not a count of tracks: page 1 reports 2 and brings 4 tracks.
        EXPECT_EQ(page1.data.size, 2);
        ASSERT_EQ(d().GetPurchasedTrackCount(), 4);
        // One row for each of the 4 tracks of page 1. Track 9011 shows what is left when there is
        // nothing to download: empty format and address, and a bit rate of 0. The FLAC track has a
        // format and an address but also reports 0 as its rate.
        struct Case { const char* track; const char* format; int rate; const char* url; int status; } cases[] = {
            {"9001", "MP3", 320, "http://dl/9001.mp3", 0},
            {"9002", "FLAC", 0, "http://dl/9002.flac", 0},
            {"9010", "MP3", 320, "http://dl/9010.mp3", 3},
            {"9011", "", 0, "", 0},
        };
        for (const Case& c : cases) {
            PurchasedTrackInfo* p = d().GetPurchasedTrackInfoByTrackId(c.track);
            ASSERT_NE(p, nullptr) << c.track;
            EXPECT_EQ(p->m_strFileFormat, String(c.format)) << c.track;
            EXPECT_EQ(p->m_nBitRate, c.rate) << c.track;
            EXPECT_EQ(p->m_strDownloadUrl, String(c.url)) << c.track;
            EXPECT_EQ(p->m_nStatus, c.status) << c.track;
        }
        EXPECT_EQ(d().GetPurchasedAlbumInfoByAlbumId("7002")->m_nFinishedCount, 1);
        // The locker reply also fills the general album and track records, not just the purchased
        // lists.
        EXPECT_NE(d().GetAlbum("7002"), nullptr);
        EXPECT_EQ(d().GetTrack("9002")->m_strReleaseID, String("7001"));

        EXPECT_EQ(Ask(m().RequestUserLocker(2, "purchaseDate desc")).data.size, 1);
        // Page 2 adds to the 4 tracks of page 1, and only one of its tracks is new, which gives 5.
        EXPECT_EQ(d().GetPurchasedTrackCount(), 5) << "a track listed before is dropped";
        EXPECT_EQ(d().GetPurchasedAlbumInfoByAlbumId("7003")->m_nTrackCount, 1);
        EXPECT_EQ(Ask(m().RequestUserLocker(1, "")).what, "done");
        EXPECT_EQ(d().GetPurchasedTrackCount(), 4) << "page 1 starts the lists again";
        DBManager::Destroy();
    });
    std::string all = Emulator().Requests();
    EXPECT_EQ(all.find("\"verified\": false"), std::string::npos);
    // The price 0.5f is sent with two decimals.
    EXPECT_NE(all.find("price=0.50"), std::string::npos);
    // An empty track id buys the whole release (the signer drops empty pairs).
    EXPECT_NE(all.find("price=0.50&releaseId=7001&tag_device=norwend_"), std::string::npos);
    // The space in the sort order has to arrive as %20.
    EXPECT_NE(all.find("sort=purchaseDate%20desc"), std::string::npos);
    // Here the country stands before the oauth parameters, while in the basket requests of the
    // first test it comes after the consumer key.
    EXPECT_NE(all.find("\"path\": \"/1.2/user/purchase/basket\", \"query\": \"basketid=b-1001&country=GB&oauth"),
              std::string::npos);
}

// A reply cut short is a failed reply: the lists keep what they held, and
// nothing is written to the disk cache (on here for every type).
TEST_F(CommerceRequestTest, CutRepliesAreFailedAndNeverCached) {
    std::vector<RequestType> types = All();
    // The chart and track list requests below are not covered by All, so their types are added
    // here.
    types.insert(types.end(), {REQUEST_TYPE_TOP_ALBUM, REQUEST_TYPE_TRACK_UNDER_ALBUM});
    Run(types, [&] {
        SignIn();
        ASSERT_EQ(Ask(m().RequestCreateBasket()).what, "done");
        ASSERT_EQ(Ask(m().RequestAddToBasket("b-1001", "7001", "", 0, 0, 0)).what, "done");
        ASSERT_EQ(Ask(m().RequestAddToBasket("b-1001", "7101", "123", 0, 0, 0)).what, "done");
        d().SetCurrentAlbumID("7301");
        // Each row joins a path to the request that uses it and to the count it fills. Both are
        // functions, so the request goes out and the count is read at the moment of the check, not
        // when the table is built.
        struct Kind {
            const char* path;
            std::function<bool()> ask;
            std::function<int()> shown;
        } kinds[] = {
            {"/1.2/user/locker", [&] { return m().RequestUserLocker(1, "purchaseDate desc"); },
             [&] { return d().GetPurchasedAlbumCount(); }},
            {"/1.2/basket", [&] { return m().RequestBasketInfo("b-1001"); }, [&] { return d().GetBasketItemCount(); }},
            {"/1.2/release/chart", [&] { return m().RequestTopAlbum("20101231"); },
             [&] { return d().GetTopAlbumCount(); }},
            {"/1.2/release/tracks", [&] { return m().RequestTrackUnderAlbum("7301", 1, 0); },
             [&] { return d().GetTrackCountUnderAlbum(); }},
        };
        for (RequestType t : types) m().SetCacheOn(t, true);
        for (const Kind& k : kinds) {
            for (const char* fraction : {"0.25", "0.5", "0.9"}) {
                SCOPED_TRACE(std::string(k.path) + " cut to " + fraction);
                // The basket already holds 2 items at this point, so a cut reply that emptied it
                // before failing would show up.
                int before = k.shown();
                Emulator().Behave(std::string("{\"path\": \"") + k.path + "\", \"mode\": \"cut\", \"fraction\": " +
                                  fraction + "}");
                EXPECT_EQ(Ask(k.ask()).what, "error");
                EXPECT_EQ(k.shown(), before);
                EXPECT_EQ(qeltest::RunShell("ls -A " + HostPath("Home/Share/cache/data") + " 2>/dev/null | wc -l"), "0");
            }
            // A path alone ends the cut. The same request must then succeed, which shows that the
            // errors above came from the cut and not from the request.
            Emulator().Behave(std::string("{\"path\": \"") + k.path + "\"}");
            EXPECT_EQ(Ask(k.ask()).what, "done") << k.path << " whole";
            EXPECT_GT(k.shown(), 0) << k.path << " whole";
            // The whole reply may have left a cache file. It is removed because the first cut of
            // the next path expects an empty folder.
            qeltest::RunShell("rm -rf " + HostPath("Home/Share/cache/data"));
        }
    });
}

// The demo catalogue keeps what it issued across its restarts: a basket and
// its items, a card the account added, what it bought.
TEST_F(CommerceRequestTest, DemoKeepsWhatItIssuedAcrossRestarts) {
    std::string demo = HostPath("demo");
    qeltest::RunShell("/usr/bin/python3 '" SONARA_DEMO_MAKER "' '" + demo + "' localhost --replies-only");
    const std::vector<std::string> options = {"--demo", demo + "/demo.json"};
    RestartEmulator(demo, options);
    // Declared outside both Run bodies, because it carries the basket id from the first into the
    // second.
    String basket;
    Run(All(), [&] {
        SignIn();
        ASSERT_EQ(Ask(m().RequestCreateBasket()).what, "done");
        basket = d().GetBasketID();
        ASSERT_EQ(Ask(m().RequestAddToBasket(basket, "1001", "", 0, 0, 0)).what, "done");
        ASSERT_EQ(Ask(m().RequestAddToBasket(basket, "1002", "100201", 0, 0, 0)).what, "done");
        ASSERT_EQ(Ask(m().RequestAddPaymentCard("cardNumber=5555444433332222&cardType=MC")).what, "done");
        ASSERT_EQ(Ask(m().RequestBuyNow("100501", "1005", 0.79f)).what, "done");
    });
    // Same folder and same options, but a new emulator process, so whatever it still knows below
    // was kept outside the old one.
    RestartEmulator(demo, options);
    Run(All(), [&] {
        SignIn();
        d().SetBasketID(basket);   // as kept in the basket file
        EXPECT_EQ(Ask(m().RequestBasketInfo(basket)).what, "done");
        EXPECT_EQ(d().GetBasketItemCount(), 2);
        EXPECT_EQ(Ask(m().RequestActivePaymentCardList()).what, "done");
        // One card was added in the first Run, so the other one came with the demo catalogue.
        ASSERT_EQ(d().GetUserCardCount(), 2);
        EXPECT_EQ(d().GetUserCard("d1")->m_strLast4Digits, String("2222"));
        EXPECT_EQ(Ask(m().RequestUserLocker(1, "purchaseDate desc")).what, "done");
        EXPECT_NE(d().GetPurchasedAlbumInfoByAlbumId("1005"), nullptr) << "bought in the first run";
        EXPECT_NE(d().GetPurchasedAlbumInfoByAlbumId("1003"), nullptr) << "bought before";
        ASSERT_EQ(Ask(m().RequestCreateBasket()).what, "done");
        // The numbering must outlast the restart as well. If it began again, the new basket could
        // be given the id of the stored one.
        EXPECT_NE(d().GetBasketID(), basket) << "a new basket has an id of its own";
    });
}

TEST_F(CommerceRequestTest, CardsAndSignUp) {
    Run(All(), [&] {
        SignIn();
        EXPECT_EQ(Ask(m().RequestActivePaymentCardList()).what, "done");
        ASSERT_EQ(d().GetUserCardCount(), 3);
        EXPECT_TRUE(d().GetUserCard("c2")->m_bDefault);
        EXPECT_TRUE(d().GetUserCard("c3")->m_strType.IsEmpty());
        d().SetCurrentCardID("c1");
        EXPECT_EQ(Ask(m().RequestSelectDefaultCard("c1")).what, "done");
        // The default mark moves: c1 gains it and c2 loses it, without the test asking for the
        // card list again.
        EXPECT_TRUE(d().GetUserCard("c1")->m_bDefault);
        EXPECT_FALSE(d().GetUserCard("c2")->m_bDefault);
        EXPECT_EQ(Ask(m().RequestAddPaymentCard("cardNumber=4111111111111111&cardHolderName=J%C3%B6rg")).what, "done");
        EXPECT_EQ(Ask(m().RequestDeletePaymentCard("c3")).what, "done");

        Emulator().Behave("{\"path\": \"/1.2/user/payment/card\", \"mode\": \"status\", \"code\": 200, "
                          "\"body\": \"<response status='fail'/>\"}");
        EXPECT_EQ(Ask(m().RequestActivePaymentCardList()).error, REQUEST_ERROR_BAD_REPLY);
        EXPECT_EQ(d().GetUserCardCount(), 3) << "the cards stay";

        EXPECT_EQ(Ask(m().RequestCardType()).what, "done");
        String id, name;
        EXPECT_TRUE(d().GetPaymentCardType(1, id, name));
        EXPECT_EQ(name, String("Mastercard"));
        Serve("/1.2/payment/card/type", "status_fail.xml");
        EXPECT_EQ(Ask(m().RequestCardType()).error, REQUEST_ERROR_BAD_REPLY);
        // A refused reply empties the list of card types, unlike the account's cards above, which
        // stay as they were.
        EXPECT_EQ(d().GetPaymentCardTypeCount(), 0);

        // The plus sign, ampersand and spaces are chosen because they have a meaning of their own
        // in a form body. Sent unescaped, the ampersand would end the address early and the plus
        // sign would be read as a space.
        d().SetLoginId("new+user&x@example.com");
        d().SetLoginPassword("a pass word");
        EXPECT_EQ(Ask(m().RequestUserSignUp()).what, "done");
    });
    std::string all = Emulator().Requests();
    EXPECT_EQ(all.find("\"verified\": false"), std::string::npos) << all;
    // The card data travels in the body only.
    EXPECT_NE(all.find("\"path\": \"/1.2/user/payment/card/add\", \"query\": \"\""), std::string::npos);
    // The query is empty, so the login id and password checked below must have travelled in the
    // body.
    EXPECT_NE(all.find("\"path\": \"/1.2/user/signup\", \"query\": \"\", \"secure\": true"), std::string::npos);
    EXPECT_NE(all.find("emailAddress=new%2Buser%26x%40example.com"), std::string::npos);
    EXPECT_NE(all.find("password=a%20pass%20word"), std::string::npos);
}
