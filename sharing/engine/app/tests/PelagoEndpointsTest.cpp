// Service addresses, the header set in its order, the User-Agent and the
// static map address.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Net/Http/HttpHeader.h"

using Qel::Base::String;

namespace {

std::vector<std::string> FieldNames(const Qel::Net::Http::HttpHeader& header)
{
    std::vector<std::string> names;
    std::unique_ptr<Qel::Base::Collection::IList> list(header.GetFieldNamesN());
    for (int i = 0; list && i < list->GetCount(); ++i)
        names.push_back(static_cast<const String*>(list->GetAt(i))->ToUtf8());
    if (list) list->RemoveAll(true);
    return names;
}

}  // namespace

TEST_F(PelagoTest, ServiceAddressesFollowTheRootSetting)
{
    SetRegistry("[String]\nSERVICE_SCHEME=http\nSERVICE_ADDRESS=127.0.0.1:8080\n");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        const std::string service = "http://127.0.0.1:8080/lifeservice/ambrel";
        EXPECT_EQ(app.GetAmbrelServiceUrl().ToUtf8(), service);
        EXPECT_EQ(app.GetAmbrelRegistryUrl().ToUtf8(), service + "/registry");
        EXPECT_EQ(app.GetAmbrelContentPushUrl().ToUtf8(), service + "/data");
        EXPECT_EQ(app.GetBuddyRecommendationUrl().ToUtf8(), service + "/buddy/list");
        EXPECT_EQ(app.GetAmbrelContentRetrievalUrl(String(L"c-1")).ToUtf8(), service + "/c-1");
        EXPECT_EQ(app.GetAmbrelContentRetrievalUrl(String()).ToUtf8(), service + "/");
    }), E_SUCCESS);
}

TEST_F(PelagoTest, DefaultRootIsHttpsToTheBuiltInHost)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        std::string root = app.GetQelServerRootUrl().ToUtf8();
        EXPECT_EQ(root, "https://" + app.GetQelServerHostName().ToUtf8());
        EXPECT_NE(root.back(), '/');
    }), E_SUCCESS);
}

TEST_F(PelagoTest, HeaderSetInOrder)
{
    Qel::Host::DeviceProfile::Set("settings.Language", "eng");
    Qel::Host::DeviceProfile::Set("settings.Country", "GB");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        const std::vector<std::string> common = {"Authorization", "x-qel-appId", "x-qel-version", "Content-Type",
                                                 "Host", "User-Agent", "x-qel-deviceId", "x-qel-deviceType",
                                                 "x-qel-platformType", "x-qel-serviceType"};
        for (int length : {0, 1, 250}) {
            Qel::Net::Http::HttpHeader header;
            app.FillHttpHeader(header, String(L"auth-value"), length);
            std::vector<std::string> expected = common;
            if (length > 0) expected.push_back("Content-Length");
            EXPECT_EQ(FieldNames(header), expected) << length;
            std::unique_ptr<String> raw(header.GetRawHeaderN());
            std::string text = raw->ToUtf8();
            EXPECT_NE(text.find("Authorization: auth-value"), std::string::npos) << text;
            EXPECT_NE(text.find("x-qel-deviceId: 356938035643809"), std::string::npos) << text;
            EXPECT_NE(text.find("x-qel-deviceType: phone"), std::string::npos) << text;
            if (length > 0) EXPECT_NE(text.find("Content-Length: " + std::to_string(length)), std::string::npos);
        }
        EXPECT_EQ(app.GetUserAgent().ToUtf8(), "Ambrel/1.5.2.181 2.1.0;QH-E1000 en_GB");
    }), E_SUCCESS);
}

TEST_F(PelagoTest, StaticMapAddress)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        String url;
        EXPECT_EQ(app.GetLocationStaticMapImageUrl(37.5, 127.25, 15, url), E_SUCCESS);
        std::string u = url.ToUtf8();
        EXPECT_NE(u.find("/maps/api/staticmap?center=37.5,127.25&zoom=15&size=456x370&sensor=false&markers="),
                  std::string::npos) << u;
        EXPECT_NE(u.find("color%3Ablue%7Clabel%3AS%7C37.5%2C127.25"), std::string::npos) << u;
    }), E_SUCCESS);
}
