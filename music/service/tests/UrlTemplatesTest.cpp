/*
 * Checks the addresses that MakeCatalogueUrl builds from a request type and its RequestData, and
 * the global templates behind them. Hosts and consumer key live in ServiceSettings, shared by the
 * whole process, so the fixture sets test hosts before each test and resets them after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "request/ServiceSettings.h"
#include "request/UrlTemplates.h"

using Qel::Base::String;

namespace {

std::string Url(int type, const RequestData& d) { return MakeCatalogueUrl(type, d, String("GB")).ToUtf8(); }

RequestData Data(const char* k1, const char* k2 = "", const char* k3 = "", int page = 0) {
    RequestData d;
    d.key1 = k1;
    d.key2 = k2;
    d.key3 = k3;
    d.pageNo = page;
    return d;
}

// Must name the same host as SetUp, as the expected addresses are put together from it.
const std::string kApi = "http://api.test:8080";
const std::string kKey = "&oauth_consumer_key=qorvith&country=GB";

}  // namespace

class UrlTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceSettings::SetApiHost(String("api.test:8080"));
        ServiceSettings::SetWebHost(String("web.test"));
    }
    void TearDown() override { ServiceSettings::Reset(); }
};

// User text is percent-encoded and never searched for placeholders: "a b&c=COUNTRY" becomes
// a%20b%26c%3DCOUNTRY, and a query of PAGE_NO stays as it is while the real page number is filled
// in. Type 17 gains a trackid only when key3 is given, and type 24 carries no country.
TEST_F(UrlTemplatesTest, FilledTemplates) {
    struct Case { int type; RequestData data; std::string url; } cases[] = {
        {2, Data("20111231"), kApi + "/1.2/release/chart?period=week&todate=20111231&pagesize=20" + kKey},
        {3, Data("20111231"), kApi + "/1.2/track/chart?period=week&toDate=20111231&PageSize=20" + kKey},
        {4, Data("x"), "http://web.test/stores/assets/norwendeditorial/editorialdata.aspx?shop=34"},
        {5, Data("20110101", "20110131"),
         kApi + "/1.2/release/bydate?fromDate=20110101&toDate=20110131&pageSize=20" + kKey},
        {6, Data("123"), kApi + "/1.2/release/details?releaseid=123" + kKey},
        {9, Data("123", "9", "", 2), kApi + "/1.2/release/tracks?releaseid=123&page=2&pageSize=200" + kKey},
        {12, Data("a b&c=COUNTRY", "", "", 1),
         kApi + "/1.2/release/search?q=a%20b%26c%3DCOUNTRY&type=album,single&page=1&pageSize=100" + kKey},
        {13, Data("PAGE_NO", "", "", 3), kApi + "/1.2/artist/search?q=PAGE_NO&page=3&pageSize=100" + kKey},
        {17, Data("b1", "r2"), kApi + "/1.2/basket/additem?basketid=b1&releaseid=r2" + kKey},
        {17, Data("b1", "r2", "t3"), kApi + "/1.2/basket/additem?basketid=b1&releaseid=r2&trackid=t3" + kKey},
        {18, Data("b1", "i9"), kApi + "/1.2/basket/removeitem?basketid=b1&itemid=i9" + kKey},
        {19, Data("hip-hop-rap", "", "", 1),
         kApi + "/1.2/release/bytag/top?tags=hip-hop-rap&page=1&pageSize=20" + kKey},
        {24, Data("777"), kApi + "/1.2/track/preview?trackid=777&redirect=false&oauth_consumer_key=qorvith"},
        {46, Data("5"), kApi + "/1.2/track/details?trackid=5" + kKey},
        {15, Data(""), kApi + "/1.2/basket/create?oauth_consumer_key=qorvith&country=GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Url(c.type, c.data), c.url) << c.type;
    // Types without a catalogue address give an empty string.
    EXPECT_EQ(Url(26, Data("x")), "");
    EXPECT_EQ(Url(1, Data("x")), "");
}

TEST_F(UrlTemplatesTest, SettingsRebuildTheTemplates) {
    ServiceSettings::SetConsumerKey(String("otherkey"));
    // The trailing & makes sure the key's whole value is compared.
    EXPECT_NE(g_strReleaseDetails.ToUtf8().find("oauth_consumer_key=otherkey&"), std::string::npos);
    ServiceSettings::Reset();
    // Reset also rebuilds the templates. Their placeholders are still unfilled here.
    EXPECT_EQ(g_strTrackDetails.ToUtf8(),
              "http://api.catalogue.sonara.test/1.2/track/details?trackid=TRACK_ID&oauth_consumer_key=qorvith"
              "&country=COUNTRY");
    // The longer name wins although A is listed first, and inserted text is not scanned again: A_B
    // gives A, A gives x, and AB gives xB.
    EXPECT_EQ(FillUrlTemplate(String("A_B A AB"), {{u"A", u"x"}, {u"A_B", u"A"}}).ToUtf8(), "A x xB");
}
