/*
 * Checks the data manager's records in memory, its lists, and the files it keeps or reads: the
 * basket, the service table and the changes in doubt. Tests reach the manager through the static
 * ms_this, which a simulated restart replaces, so whatever is known after a restart must have come
 * from a file. The kill tests fork a writer and stop it in mid-work; the full storage tests run
 * once for each storage kind. Records go in as raw pointers: one that is taken passes to the
 * manager, one that is refused stays with the test, which is why those sit in a unique_ptr or on
 * the stack.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "DataManagerRootTest.h"
#include "StorageRoom.h"
#include "data/DataManager.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

class DataManagerTest : public sonaratest::DataManagerRootTest {
protected:
    // Looks ms_this up at each call, so it stays right after NextStart has replaced the instance.
    // A reference kept from before a restart would point at a destroyed manager.
    DataManager& dm() { return *DataManager::ms_this; }

    // A price of 0 and an empty label count as data not there yet, which AddAlbum may fill from a
    // later copy. The fixed title "t" lets a test see that the merge leaves titles alone.
    static Album* NewAlbum(const char* id, float price, const char* label) {
        auto* a = new Album;
        a->m_strID = id;
        a->m_fPrice = price;
        a->m_strLabelName = label;
        a->m_strTitle = "t";
        return a;
    }
    static BasketItem* NewItem(const char* id, const char* type, const char* release, const char* track) {
        auto* item = new BasketItem;
        item->m_strID = id;
        item->m_strType = type;
        item->m_strReleaseID = release;
        item->m_strTrackID = track;
        return item;
    }
    // The data manager of the next start in the root: what the file of
    // changes in doubt holds.
    DataManager& NextStart() {
        // Destroy must come first, because Create refuses while an instance exists. Just the
        // changes in doubt are loaded afterwards, so basket items and other records of the earlier
        // run are gone from the new manager.
        DataManager::Destroy();
        DataManager::Create();
        dm().LoadChangesInDoubt(kChangesInDoubtFile);
        return dm();
    }
    // The same file that NextStart loads through kChangesInDoubtFile, named here relative to the
    // host root. Tests take an empty result as the sign that nothing is in doubt.
    std::string Marks() const { return ReadFile("Home/changes-in-doubt.xml"); }
};

// The parameter says how the storage runs out, and each test passes it on to StorageRoom through
// GetParam().
class DataManagerFullStorageTest : public DataManagerTest,
                                   public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

using Item = DataManager::PurchaseItem;
using Outcome = ChangesInDoubt::Outcome;

}  // namespace

// The albums priced since a revision are those whose lists gave prices
// after it, each once however many of its prices came or however often;
// a revision older than the albums it remembers, or none of its own, is
// not known.
TEST_F(DataManagerTest, AlbumsPricedSinceARevision) {
    // Each call prices one track and moves the revision on. The price is the same throughout, so
    // an album counts as priced because a price came, not because its value changed.
    auto keep = [&](const char* album, const char* track) { dm().KeepTrackPrice(album, track, {"£0.79", "GBP", 0.79f}); };
    // Gives the albums as a set, so order does not matter, and turns a false return into the
    // marker "(not known)". That keeps an unknown revision apart from a known one with no albums
    // since.
    auto since = [&](std::uint64_t revision) {
        std::vector<std::u16string> albums;
        if (!dm().AlbumsPricedSince(revision, albums)) return std::set<std::u16string>{u"(not known)"};
        return std::set<std::u16string>(albums.begin(), albums.end());
    };
    const std::uint64_t made = dm().GetTrackPriceRevision();
    EXPECT_EQ(since(made), std::set<std::u16string>{});
    keep("A", "a1");
    keep("A", "a2");
    const std::uint64_t afterA = dm().GetTrackPriceRevision();
    keep("B", "b1");
    keep("A", "a3");
    EXPECT_EQ(since(made), (std::set<std::u16string>{u"A", u"B"}));
    // A is listed although it was priced before afterA as well: a3 came later and moved the album
    // past that revision. B comes from b1.
    EXPECT_EQ(since(afterA), (std::set<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(since(dm().GetTrackPriceRevision()), std::set<std::u16string>{});
    // One past the newest revision was never given out, and one before the first is older than
    // what the manager remembers. Both must be told apart from "nothing changed", or a caller
    // would keep stale prices.
    EXPECT_EQ(since(dm().GetTrackPriceRevision() + 1), std::set<std::u16string>{u"(not known)"});
    EXPECT_EQ(since(made - 1), std::set<std::u16string>{u"(not known)"});
    // Thousands of albums later the first are forgotten, the last known.
    for (int album = 0; album < 5000; ++album) keep(std::to_string(album).c_str(), "t");
    // The 5000 albums push A and B out of the remembered revisions, so a list since afterA could
    // miss some. The answer becomes "not known", while a revision taken after the loop still
    // works.
    EXPECT_EQ(since(afterA), std::set<std::u16string>{u"(not known)"});
    const std::uint64_t late = dm().GetTrackPriceRevision();
    keep("A", "a4");
    EXPECT_EQ(since(late), std::set<std::u16string>{u"A"});
    DataManager::TrackPrice price;
    // Forgetting old revisions must not lose prices: a4 is still found by its track ID.
    ASSERT_TRUE(dm().FindTrackPrice("a4", price));
    EXPECT_EQ(price.formatted, String("£0.79"));
}

TEST_F(DataManagerTest, CreateTwiceKeepsTheFirstInstance) {
    DataManager* first = DataManager::ms_this;
    EXPECT_FALSE(DataManager::Create());
    EXPECT_EQ(DataManager::ms_this, first);
}

// Traces one stored album through three copies with the same ID. The label is filled in while the
// price is still 0, then 7.99 and "L2" are taken together. From then on the album is complete and
// "L3" at price 1 changes nothing. AddAlbum returns false for each merge, so false does not mean
// that nothing was taken.
TEST_F(DataManagerTest, AlbumMergeTakesPriceDataUntilComplete) {
    ASSERT_TRUE(dm().AddAlbum(NewAlbum("1", 0, "")));
    EXPECT_FALSE(dm().AddAlbum(nullptr));
    std::unique_ptr<Album> noId(NewAlbum("", 1, "x"));
    EXPECT_FALSE(dm().AddAlbum(noId.get()));

    std::unique_ptr<Album> second(NewAlbum("1", 0, "Label"));
    second->m_strTitle = "other";
    EXPECT_FALSE(dm().AddAlbum(second.get()));
    EXPECT_EQ(dm().GetAlbum("1")->m_strLabelName, String("Label"));
    // The title stays "t" although the copy had "other": the merge does not replace the whole
    // record.
    EXPECT_EQ(dm().GetAlbum("1")->m_strTitle, String("t"));

    std::unique_ptr<Album> priced(NewAlbum("1", 7.99f, "L2"));
    EXPECT_FALSE(dm().AddAlbum(priced.get()));
    EXPECT_FLOAT_EQ(dm().GetAlbum("1")->m_fPrice, 7.99f);
    std::unique_ptr<Album> late(NewAlbum("1", 1, "L3"));
    EXPECT_FALSE(dm().AddAlbum(late.get()));   // complete now: unchanged
    EXPECT_EQ(dm().GetAlbum("1")->m_strLabelName, String("L2"));
}

// The stored price of 0.99 wins over the copy's 5, whereas the missing duration is filled with
// 200. SetTrackPrice is the way to change a price that is already there, and it returns false for
// an unknown track.
TEST_F(DataManagerTest, TrackMergeKeepsPriceTakesDuration) {
    auto* t = new Track;
    t->m_strID = "9";
    t->m_fPrice = 0.99f;
    ASSERT_TRUE(dm().AddTrack(t));
    Track other;
    other.m_strID = "9";
    other.m_fPrice = 5;
    other.m_nDuration = 200;
    EXPECT_FALSE(dm().AddTrack(&other));
    EXPECT_FLOAT_EQ(dm().GetTrack("9")->m_fPrice, 0.99f);
    EXPECT_EQ(dm().GetTrack("9")->m_nDuration, 200);
    EXPECT_TRUE(dm().SetTrackPrice("9", "£1.29", "GBP", 1.29f));
    EXPECT_FALSE(dm().SetTrackPrice("8", "", "", 0));
}

TEST_F(DataManagerTest, BitmapIdsByImageType) {
    dm().AddAlbum(NewAlbum("a", 0, ""));
    // The same album goes through the cases, so its slots add up: after type 1 just the small one
    // holds "b", after type 2 the middle one too, and from type 3 on the large one as well.
    struct Case { int type; const char* small; const char* middle; const char* large; } cases[] = {
        {1, "b", "", ""}, {2, "b", "b", ""}, {3, "b", "b", "b"}, {4, "b", "b", "b"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(dm().SetAlbumBitmapID(static_cast<ImageType>(c.type), "a", "b"));
        EXPECT_EQ(dm().GetAlbum("a")->m_strSmallBitmapID, String(c.small)) << c.type;
        EXPECT_EQ(dm().GetAlbum("a")->m_strMiddleBitmapID, String(c.middle)) << c.type;
        EXPECT_EQ(dm().GetAlbum("a")->m_strLargeBitmapID, String(c.large)) << c.type;
    }
    // Setting a bitmap on a track that is not stored reports failure.
    EXPECT_FALSE(dm().SetTrackBitmapID(static_cast<ImageType>(4), "none", "b"));
}

TEST_F(DataManagerTest, IdListsNameStoredRecords) {
    dm().AddAlbum(NewAlbum("a", 0, ""));
    EXPECT_TRUE(dm().AddNewRelease("a"));
    // The list takes the same ID twice, so the count is 2 and index 1 is valid, while index 2 lies
    // just past the end and gives null.
    EXPECT_TRUE(dm().AddNewRelease("a"));
    EXPECT_FALSE(dm().AddNewRelease(""));
    EXPECT_EQ(dm().GetNewReleaseCount(), 2);
    EXPECT_NE(dm().GetNewRelease(1), nullptr);
    EXPECT_EQ(dm().GetNewRelease(2), nullptr);
    EXPECT_EQ(dm().GetNewReleaseID(-1), String());
    // An ID may be listed before its album is stored. The entry stays, but looking the album up by
    // index gives null, so callers must check.
    dm().AddGenreTopAlbum("missing");
    EXPECT_EQ(dm().GetGenreTopAlbum(0), nullptr);
    // The String argument picks removal by ID, which takes out one of the two equal entries and
    // leaves 1. The plain 5 picks removal by index, here out of range.
    EXPECT_TRUE(dm().RemoveNewRelease(String("a")));
    EXPECT_FALSE(dm().RemoveNewRelease(5));
    EXPECT_EQ(dm().GetNewReleaseCount(), 1);

    auto* top = new TopAlbum;
    top->m_strID = "a";
    EXPECT_TRUE(dm().AddTopAlbum(top));
    EXPECT_EQ(dm().GetTopAlbum(0), top);
    auto* featured = new FeaturedAlbum;
    featured->m_strID = "f";
    dm().AddFeaturedAlbum(featured);
    EXPECT_TRUE(dm().IsFeaturedAlbum("f"));
    EXPECT_FALSE(dm().IsFeaturedAlbum("a"));

    auto* t = new Track;
    t->m_strID = "t";
    dm().AddTrack(t);
    dm().AddSearchTrack("t");
    EXPECT_EQ(dm().GetSearchTrack(String("t")), t);
    EXPECT_EQ(dm().GetSearchTrack(String("u")), nullptr);
}

// Both totals start at 40, and emptying the lists resets the genre one to 0 but keeps the artist
// one. Code that pages through artist albums can therefore rely on the total after clearing the
// list.
TEST_F(DataManagerTest, TotalsResetOnlyWhereTheListSaysSo) {
    dm().SetGenreNewAlbumTotal(40);
    dm().SetArtistAlbumTotal(40);
    dm().RemoveAllGenreNewAlbum();
    dm().RemoveAllArtistAlbum();
    EXPECT_EQ(dm().GetGenreNewAlbumTotal(), 0);
    EXPECT_EQ(dm().GetArtistAlbumTotal(), 40);
}

TEST_F(DataManagerTest, ChangingTheCurrentAlbumEmptiesItsLists) {
    dm().SetCurrentAlbumID("1");
    dm().AddTrackUnderAlbum("t");
    dm().SetTrackUnderAlbumTotal(3);
    dm().AddSimilarAlbum("s");
    // Setting the ID it already has must keep the lists, so a repeated call for the same album
    // does not throw away loaded tracks. A new ID clears the tracks, their total and the similar
    // albums.
    dm().SetCurrentAlbumID("1");
    EXPECT_EQ(dm().GetTrackCountUnderAlbum(), 1);
    dm().SetCurrentAlbumID("2");
    EXPECT_EQ(dm().GetTrackCountUnderAlbum(), 0);
    EXPECT_EQ(dm().GetTrackUnderAlbumTotal(), 0);
    EXPECT_EQ(dm().GetSimilarAlbumCount(), 0);
}

TEST_F(DataManagerTest, BasketItemsByType) {
    EXPECT_TRUE(dm().AddBasketItem(NewItem("i1", "release", "r1", "")));
    EXPECT_TRUE(dm().AddBasketItem(NewItem("i2", "track", "r2", "t2")));
    // IDs are unique across types: i1 is refused as a track because a release already uses it.
    std::unique_ptr<BasketItem> dup(NewItem("i1", "track", "", ""));
    EXPECT_FALSE(dm().AddBasketItem(dup.get()));
    EXPECT_EQ(dm().GetAlbumBasketItemCount(), 1);
    EXPECT_EQ(dm().GetTrackBasketItemCount(), 1);
    // The index counts within the type, so i2 is track 0 although it is the second item of the
    // basket.
    EXPECT_EQ(dm().GetTrackBasketItem(0)->m_strID, String("i2"));
    EXPECT_EQ(dm().GetTrackBasketItem(1), nullptr);
    EXPECT_EQ(dm().GetBasketItem(-1), nullptr);
    EXPECT_TRUE(dm().IsAlbumInBasket("r1"));
    // Owning a track of a release does not put the album in the basket: r2 belongs to a track
    // item, and just r1 came in as a release.
    EXPECT_FALSE(dm().IsAlbumInBasket("r2"));
    EXPECT_TRUE(dm().IsTrackInBasket("t2"));
    EXPECT_TRUE(dm().RemoveBasketItem("i1"));
    EXPECT_FALSE(dm().RemoveBasketItem("i1"));
}

TEST_F(DataManagerTest, BasketFileRoundTripAndRefusals) {
    WriteFile("Home/basket.xml", "old");
    // Saving without an ID is refused before the file is touched, so an earlier file keeps its
    // content.
    EXPECT_FALSE(dm().SaveBasket("/Home/basket.xml"));   // no id
    EXPECT_EQ(ReadFile("Home/basket.xml"), "old");

    dm().SetBasketID("abc");
    ASSERT_TRUE(dm().SaveBasket("/Home/basket.xml"));
    EXPECT_EQ(ReadFile("Home/basket.xml"), "<Basket>\n\t<ID>abc</ID>\n</Basket>\n");
    EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'string(/Basket/ID)' " + HostPath("Home/basket.xml")), "abc");

    // The ID holds characters that XML reserves, so it comes back equal only if writing escapes
    // them and reading undoes it.
    dm().SetBasketID("a&<b>");
    ASSERT_TRUE(dm().SaveBasket("/Home/basket.xml"));
    dm().SetBasketID("");
    // A successful load replaces the ID and empties the items, since the file holds no more than
    // the ID. The item added here must be gone afterwards.
    dm().AddBasketItem(NewItem("i", "track", "", ""));
    ASSERT_TRUE(dm().LoadBasket("/Home/basket.xml"));
    EXPECT_EQ(dm().GetBasketID(), String("a&<b>"));
    EXPECT_EQ(dm().GetBasketItemCount(), 0);

    // Element names are matched by case, so a <basket> root is refused, as is an empty file. A
    // <Basket> without an ID does load: it empties the items but leaves the present ID. A refused
    // load changes neither, hence the item count of 1.
    struct Case { const char* content; bool loads; } cases[] = {
        {"<basket><ID>x</ID></basket>", false}, {"", false}, {"<Basket></Basket>", true}};
    for (const Case& c : cases) {
        dm().AddBasketItem(NewItem("i", "track", "", ""));
        WriteFile("Home/b2.xml", c.content);
        EXPECT_EQ(dm().LoadBasket("/Home/b2.xml"), c.loads) << c.content;
        EXPECT_EQ(dm().GetBasketID(), String("a&<b>"));
        EXPECT_EQ(dm().GetBasketItemCount(), c.loads ? 0 : 1);
        // Takes out the item a refused load left behind; otherwise the next case's item with the
        // same ID "i" would be refused as a duplicate.
        dm().RemoveAllBasketItem();
    }
    EXPECT_FALSE(dm().LoadBasket("/Home/none.xml"));
    EXPECT_EQ(dm().DeleteBasket("/Home/basket.xml"), E_SUCCESS);
}

// A writer killed while saving leaves the old basket file whole (a full
// storage: BasketFileOnAFullStorage).
TEST_F(DataManagerTest, BasketFileSurvivesAKillWhileSaved) {
    dm().SetBasketID("old");
    ASSERT_TRUE(dm().SaveBasket("/Home/basket.xml"));
    for (int i = 0; i < 20; ++i) {
        // The child works on its own copy of the manager, so the parent shares just the file with
        // it. The IDs grow from 1000 to 1703 characters and the delay from 1 to 10.5 milliseconds,
        // which moves the kill to different points of a save.
        pid_t child = fork();
        if (child == 0) {
            for (;;) {
                DataManager::ms_this->SetBasketID(String(std::string(1000 + i * 37, 'n').c_str()));
                DataManager::ms_this->SaveBasket("/Home/basket.xml");
            }
        }
        usleep(1000 + i * 500);
        kill(child, SIGKILL);
        // Waiting for the child ensures that no writer is left when the file is read.
        waitpid(child, nullptr, 0);
        // Clears the ID in memory first, so a non-empty one after the load can only come from the
        // file. Whether it is "old" or a newer one depends on when the kill fell.
        dm().SetBasketID("");
        EXPECT_TRUE(dm().LoadBasket("/Home/basket.xml")) << i;
        EXPECT_FALSE(dm().GetBasketID().IsEmpty());
    }
}

// A save stopped by a full storage (a file-size limit, a really full disk)
// at any size leaves the old basket file whole, and nothing beside it.
TEST_P(DataManagerFullStorageTest, BasketFileOnAFullStorage) {
    dm().SetBasketID("old");
    ASSERT_TRUE(dm().SaveBasket("/Home/basket.xml"));
    const std::string old = ReadFile("Home/basket.xml");
    // The file for this ID takes 61 bytes, so each of these rooms is too small: nothing fits, or
    // the write stops part way. The block gives the room back before the file and folder are
    // looked at.
    for (unsigned long long room : {0ULL, 10ULL, 30ULL}) {
        dm().SetBasketID("a-much-longer-basket-identifier");
        bool saved = true;
        {
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), room);
            saved = dm().SaveBasket("/Home/basket.xml");
        }
        EXPECT_FALSE(saved) << room;
        EXPECT_EQ(ReadFile("Home/basket.xml"), old) << room;
        // ls -A shows dot files too, so a leftover temporary file with basket in its name would
        // appear here.
        EXPECT_EQ(qeltest::RunShell("ls -A '" + HostPath("Home") + "' | grep basket"), "basket.xml") << room;
    }
}

TEST_F(DataManagerTest, PurchasedListsAndTheirLimit) {
    // Makes albums 0 to 52 with one track each, t0 to t52, so a limit of 50 is passed by exactly
    // three.
    for (int a = 0; a < 53; ++a) {
        auto* album = new PurchasedAlbumInfo;
        album->m_strAlbumID = String(std::to_string(a).c_str());
        ASSERT_TRUE(dm().AddAlbumToPurchasedList(album));
        auto* track = new PurchasedTrackInfo;
        track->m_strAlbumID = album->m_strAlbumID;
        track->m_strTrackID = String(("t" + std::to_string(a)).c_str());
        ASSERT_TRUE(dm().AddTrackToPurchasedList(track));
    }
    PurchasedTrackInfo dup;
    dup.m_strTrackID = "t1";
    EXPECT_FALSE(dm().AddTrackToPurchasedList(&dup));
    dm().LimitPurchasedAblumListCount(53);
    EXPECT_EQ(dm().GetPurchasedAlbumCount(), 53);
    // Lowering the limit drops the oldest entries together with their tracks: albums 0, 1 and 2 go
    // with t0, t1 and t2, and album 3 becomes the first. A limit equal to the count drops nothing.
    dm().LimitPurchasedAblumListCount(50);
    EXPECT_EQ(dm().GetPurchasedAlbumCount(), 50);
    EXPECT_EQ(dm().GetPurchasedTrackCount(), 50);
    EXPECT_EQ(dm().GetPurchasedAlbum(0)->m_strAlbumID, String("3"));
    EXPECT_EQ(dm().GetPurchasedTrackInfoByTrackId("t2"), nullptr);
}

// Builds the chain from release to track to download URL and takes it apart from the inner end.
// Removal goes by ID, for a URL by its format ID, and a null URL is refused.
TEST_F(DataManagerTest, PurchaseResultMaps) {
    auto* release = new LockerRelease;
    release->m_strID = "r";
    ASSERT_TRUE(dm().AddPurchaseBasketLockerRelease(release));
    LockerRelease again;
    again.m_strID = "r";
    EXPECT_FALSE(dm().AddPurchaseBasketLockerRelease(&again));
    auto* track = new LockerTrack;
    track->m_strID = "t";
    EXPECT_TRUE(dm().AddLockerTrackToLockerRelease(release, track));
    auto* url = new DownloadUrl;
    url->m_strFormatID = "17";
    EXPECT_TRUE(dm().AddDownloadUrlToLockerTrack(track, url));
    EXPECT_FALSE(dm().AddDownloadUrlToLockerTrack(track, nullptr));
    EXPECT_TRUE(dm().RemoveDownloadUrlFromLockerTrack(track, "17"));
    EXPECT_TRUE(dm().RemoveLockerTrackFromLockerRelease(release, "t"));
    dm().RemoveAllPurchaseBasketLockerRlease();
    EXPECT_TRUE(dm().GetPurchaseBasketLockerReleases().empty());
}

TEST_F(DataManagerTest, CardsAndCardTypes) {
    auto* card = new Card;
    card->m_strID = "c";
    EXPECT_TRUE(dm().AddUserCard(card));
    Card again;
    again.m_strID = "c";
    EXPECT_FALSE(dm().AddUserCard(&again));
    card->m_bDefault = true;
    // The update receives the very pointer that was handed to AddUserCard, so it has to cope with
    // its argument being the stored card.
    dm().UpdateUserCard(card);
    EXPECT_TRUE(dm().GetUserCard("c")->m_bDefault);
    dm().AddPaymentCardType("V", "Visa");
    String id = "keep", name = "keep";
    // An index out of range returns false and leaves both output strings as they were.
    EXPECT_FALSE(dm().GetPaymentCardType(-1, id, name));
    EXPECT_EQ(id, String("keep"));
    EXPECT_TRUE(dm().GetPaymentCardType(0, id, name));
    EXPECT_EQ(name, String("Visa"));
    dm().Clear();
    EXPECT_EQ(dm().GetUserCardCount(), 0);
    EXPECT_EQ(dm().GetPaymentCardTypeCount(), 0);
}

TEST_F(DataManagerTest, ClearingTheSignedInFlagWipesSecrets) {
    dm().SetLoginId("me@example.com");
    dm().SetLoginPassword("pw");
    dm().SetOauthAccessToken("tok");
    dm().SetOauthAccessTokenSecret("sec");
    dm().SetOauthRequestToken("rt");
    dm().SetSignedIn(true);
    EXPECT_EQ(dm().GetLoginPassword(), String("pw"));
    // Signing out clears the password and the OAuth tokens but keeps the login ID, so the next
    // sign-in can still offer it.
    dm().SetSignedIn(false);
    EXPECT_EQ(dm().GetLoginId(), String("me@example.com"));
    for (const String& secret : {dm().GetLoginPassword(), dm().GetOauthAccessToken(), dm().GetOauthAccessTokenSecret(),
                                 dm().GetOauthRequestToken(), dm().GetOauthRequestTokenSecret()})
        EXPECT_TRUE(secret.IsEmpty());
}

TEST_F(DataManagerTest, ServiceTable) {
    // Two countries share mcc 234 and the first one wins, giving GB and not XX. The unknown
    // <Other/> element is passed over and DE after it is still read. The value "0235" does not
    // make 235 available.
    WriteFile("Home/service.xml",
              "<?xml version=\"1.0\"?><Service><Country name=\"UK\" mcc=\"234\"><Code>GB</Code>"
              "<Help>http://help/gb</Help></Country><Country name=\"UK2\" mcc=\"234\"><Code>XX</Code></Country>"
              "<Other/><Country name=\"DE\" mcc=\"262\"><Code>DE</Code></Country>"
              "<Country name=\"Z\" mcc=\"0235\"><Code>ZZ</Code></Country></Service>");
    ASSERT_TRUE(dm().LoadServiceData("/Home/service.xml"));
    EXPECT_EQ(dm().GetCountryCode(234), String("GB"));
    EXPECT_EQ(dm().GetHelpUrl(234), String("http://help/gb"));
    // A country without a <Help> element gives the same empty URL as an unknown one, so an empty
    // URL does not tell whether the service exists there.
    EXPECT_EQ(dm().GetHelpUrl(262), String());
    EXPECT_EQ(dm().GetHelpUrl(999), String());
    EXPECT_FALSE(dm().IsServiceAvailable(235));
    EXPECT_TRUE(dm().IsServiceAvailable(262));

    for (const char* bad : {"<service><Country mcc=\"1\"/></service>", "", "<Service"}) {
        WriteFile("Home/bad.xml", bad);
        EXPECT_FALSE(dm().LoadServiceData("/Home/bad.xml")) << bad;
        // A refused file must leave the table loaded before in place, so country 234 stays
        // available after each bad one.
        EXPECT_TRUE(dm().IsServiceAvailable(234));
    }
    EXPECT_FALSE(dm().LoadServiceData("/Home/none.xml"));
}

// A purchase is written down before it goes, and its outcome settles the
// mark: a refusal ends it, one made keeps it until a basket read no longer
// holds the item, one unknown keeps it until a check removes it; the next
// start reads what a run left, sent and never answered as unknown.
TEST_F(DataManagerTest, PurchaseMarksOutliveTheRunUntilTheirOutcomeIsKnown) {
    const Item album{"1002", ""}, track{"1005", "100501"};
    struct Case {
        Outcome outcome;
        bool marked;             // after the outcome
        bool afterBasketRead;    // after a basket read that does not hold the item
    } cases[] = {{Outcome::REFUSED, false, false}, {Outcome::UNKNOWN, true, true}, {Outcome::BOUGHT, true, false}};
    for (const Case& c : cases) {
        // Album and track go in one purchase on purpose: later just the album is put in the
        // basket, so the two marks part ways within the same case.
        ASSERT_TRUE(dm().MarkPurchaseSent({album, track}));
        EXPECT_NE(Marks().find("<Purchase release=\"1002\" track=\"\" state=\"sent\"/>"), std::string::npos) << Marks();
        dm().SettlePurchase({album, track}, c.outcome);
        EXPECT_EQ(dm().IsUncheckedPurchase("1002", ""), c.marked);
        // NextStart replaces the manager here, so this check and the ones below see what the file
        // kept, not what memory held.
        EXPECT_EQ(NextStart().IsUncheckedPurchase("1005", "100501"), c.marked);
        EXPECT_EQ(dm().GetBasketInDoubt(), c.marked);
        EXPECT_EQ(dm().GetLockerInDoubt(), c.marked);
        dm().AddBasketItem(NewItem("i1", "release", "1002", ""));
        // The basket now holds the album but not the track. For BOUGHT this read keeps the album's
        // mark and ends the track's, which the next restart confirms; for UNKNOWN both stay.
        dm().BasketReadWhole();
        EXPECT_EQ(dm().IsUncheckedPurchase("1002", ""), c.marked) << "held by the basket";
        EXPECT_EQ(NextStart().IsUncheckedPurchase("1005", "100501"), c.afterBasketRead);
        // The restart above emptied the basket, so this second read no longer finds the album and
        // a BOUGHT mark ends now.
        dm().BasketReadWhole();
        EXPECT_EQ(dm().IsUncheckedPurchase("1002", ""), c.afterBasketRead);
        dm().RemoveUncheckedPurchases({album, track});
        EXPECT_FALSE(NextStart().HasUncheckedPurchase());
        EXPECT_EQ(Marks(), "") << "no file once nothing is in doubt";
    }

    // A run that ended during the wait: unknown at the next start, and no
    // outcome of another purchase settles it.
    ASSERT_TRUE(dm().MarkPurchaseSent({album}));
    EXPECT_TRUE(NextStart().IsUncheckedPurchase("1002", ""));
    // The album is now in doubt from the earlier run and part of a new purchase as well. Refusing
    // the new one ends the track's mark but not the older doubt, so just the album is left.
    ASSERT_TRUE(dm().MarkPurchaseSent({album, track}));
    dm().SettlePurchase({album, track}, Outcome::REFUSED);
    EXPECT_EQ(NextStart().GetUncheckedPurchases(), std::vector<Item>{album});
}

// A mark that cannot be written (a full storage, with no room or room for
// part of it) leaves nothing marked and the file as it was, so the purchase
// does not go; ids of any text read back as written, and a file that
// cannot be read leaves the basket in doubt.
TEST_P(DataManagerFullStorageTest, AMarkThatCannotBeWrittenMarksNothing) {
    const Item odd{"a\"&<b>'", "t&1"};
    ASSERT_TRUE(dm().MarkPurchaseSent({odd}));
    const std::string before = Marks();
    // One added mark takes 48 bytes by itself, so 40 stops the write part way and 0 stops it at
    // once.
    for (unsigned long long limit : {0ULL, 40ULL}) {
        bool marked = true;
        {
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), limit);
            marked = dm().MarkPurchaseSent({{"1002", ""}});
        }
        EXPECT_FALSE(marked) << limit;
        EXPECT_FALSE(dm().IsUncheckedPurchase("1002", "")) << limit;
        EXPECT_EQ(Marks(), before) << limit;
    }
    EXPECT_EQ(NextStart().GetUncheckedPurchases(), std::vector<Item>{odd});

    WriteFile("Home/changes-in-doubt.xml", "<ChangesInDoubt><Purchase release=\"1");
    // A cut-off file gives no purchase at all, not even the half-read "1", but it does put the
    // basket in doubt so that it gets read again.
    EXPECT_TRUE(NextStart().GetBasketInDoubt());
    EXPECT_FALSE(dm().HasUncheckedPurchase());
}

// A basket change is marked from its sending to its end, and further while
// the basket stays in doubt: a start after any end finds the basket in doubt.
TEST_F(DataManagerTest, ABasketChangeIsMarkedUntilTheBasketIsKnown) {
    // Changes are counted, not flagged: with two sent, the first end leaves the mark and the
    // second removes it.
    dm().NoteBasketChangeSent();
    dm().NoteBasketChangeSent();
    EXPECT_NE(Marks().find("<Basket/>"), std::string::npos);
    dm().NoteBasketChangeEnded();
    EXPECT_NE(Marks().find("<Basket/>"), std::string::npos) << "one change still under way";
    dm().NoteBasketChangeEnded();
    EXPECT_EQ(Marks(), "") << "both answered";
    dm().NoteBasketChangeSent();
    EXPECT_TRUE(NextStart().GetBasketInDoubt()) << "a run that ended during a change";
    dm().NoteBasketChangeSent();
    dm().NoteBasketChangeEnded();
    EXPECT_NE(Marks().find("<Basket/>"), std::string::npos) << "in doubt till the basket is read";
    dm().BasketReadWhole();
    EXPECT_EQ(Marks(), "");

    dm().NoteBasketChangeSent();
    // The doubt is set while the change is still under way, so its end must not remove the mark.
    // It lasts over a restart until the basket is read whole, and it does not count as an
    // unchecked purchase.
    dm().SetBasketInDoubt(true);   // its answer lost
    dm().NoteBasketChangeEnded();
    EXPECT_TRUE(NextStart().GetBasketInDoubt());
    EXPECT_FALSE(dm().HasUncheckedPurchase());
    dm().BasketReadWhole();
    EXPECT_FALSE(NextStart().GetBasketInDoubt());
}

// A writer of the marks killed at any moment leaves the old marks or the
// new ones, whole.
TEST_F(DataManagerTest, MarksSurviveAKillWhileWritten) {
    ASSERT_TRUE(dm().MarkPurchaseSent({{"old", ""}}));
    for (int i = 0; i < 20; ++i) {
        pid_t child = fork();
        if (child == 0) {
            for (int n = 0;; ++n) {
                std::vector<Item> items;
                // The lists grow from 50 to 183 marks, and the factor 1000 keeps the IDs of
                // successive rounds apart, so the file keeps changing in size and content.
                for (int k = 0; k < 50 + i * 7; ++k) items.push_back({String(std::to_string(n * 1000 + k).c_str()), ""});
                DataManager::ms_this->MarkPurchaseSent(items);
                DataManager::ms_this->RemoveUncheckedPurchases(items);
            }
        }
        usleep(1000 + i * 500);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // "old" was marked before the first fork and is not removed by a child, so it must be in
        // whichever version of the file survived. Marks a killed child left are loaded too and go
        // on into the next round.
        EXPECT_TRUE(NextStart().IsUncheckedPurchase("old", "")) << i;
        EXPECT_FALSE(dm().GetBasketInDoubt() && !dm().HasUncheckedPurchase()) << "read whole: " << i;
    }
}

// Instantiates the parameterized fixture; without this its TEST_P cases would have no parameters
// to run with.
QELTEST_ON_EACH_FULL_STORAGE(DataManagerFullStorageTest);
