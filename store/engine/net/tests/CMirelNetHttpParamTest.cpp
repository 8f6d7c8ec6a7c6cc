// Transaction parameters: host of a URL, the https switch, the store
// request's body and header from its request file, deep copies, image and
// application response paths that stay inside their folders.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/CMirelNetHttpParamApp.h"
#include "net/CMirelNetHttpParamDoc.h"
#include "net/CMirelNetHttpParamImg.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/tests/MirelRequestFixture.h"

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"

using Qel::Base::String;

namespace {

class NetParamTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        WriteFile("Res/MirelConfig.ini", std::string(kShippedSettings) + "MirelC5=/Home/Img/\nMirelC6=/Home/App/\n");
        ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
    }

    static std::string Field(const Qel::Net::Http::HttpHeader& header, const std::string& name) {
        std::string value = "<none>";
        for (const auto& f : header.Fields()) {
            if (f.first == name) value = f.second;
        }
        return value;
    }
};

TEST_F(NetParamTest, HostIsTheAuthorityOfTheServerUrl) {
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {
        {"http://store.example:8080/store/api", "store.example:8080"},
        {"https://h/x", "h"},
        {"http://only-host", "only-host"},
        {"no slashes at all", ""},
    };
    for (const Case& c : cases) {
        CMirelNetHttpParamImg param(1, String("http://x/y.png"));
        param.SetServerUrl(String(c.url));
        param.InitHostAddr();
        EXPECT_EQ(param.GetHost().ToUtf8(), c.host) << c.url;
    }
}

TEST_F(NetParamTest, SecureConnectionSwitchesTheSchemeOnly) {
    CMirelNetHttpParamImg param(1, String("http://h:81/a.png"));
    param.SetSecureConnection(true);
    EXPECT_EQ(param.GetServerUrl().ToUtf8(), "https://h:81/a.png");
    EXPECT_EQ(param.GetHost().ToUtf8(), "h:81");
    param.SetSecureConnection(true);
    EXPECT_EQ(param.GetServerUrl().ToUtf8(), "https://h:81/a.png");
}

TEST_F(NetParamTest, StoreRequestReadsItsFileAsBodyAndCopiesDeeply) {
    WriteFile("Home/Doc/request_5.xml", "0123456789");
    Config().SetHostAddr(String("http://127.0.0.1:9000/store"));
    CMirelNetHttpParamDoc doc(5, String("/Home/Doc/request_5.xml"));
    ASSERT_NE(doc.GetHttpBody(), nullptr);
    EXPECT_EQ(doc.GetHttpBody()->GetCapacity(), 10);
    EXPECT_EQ(doc.GetMethod(), Qel::Net::Http::NET_HTTP_METHOD_POST);
    EXPECT_EQ(Field(*doc.GetHttpHeader(), "Host"), "127.0.0.1:9000");
    EXPECT_EQ(Field(*doc.GetHttpHeader(), "Content-Type"), "text/xml");
    EXPECT_EQ(Field(*doc.GetHttpHeader(), "Content-Length"), "10");
    EXPECT_EQ(doc.GetHttpHeader()->GetFieldCount(), 3);
    EXPECT_EQ(doc.GetRespPath().ToUtf8(), "/Home/Doc/response_5.xml");

    doc.retryCount = 1;
    doc.SetRedirectionUrl(String("http://elsewhere/"));
    std::unique_ptr<CMirelNetHttpParamBase> copy(doc.CloneN());
    auto* copied = static_cast<CMirelNetHttpParamDoc*>(copy.get());
    EXPECT_NE(copied->GetHttpBody(), doc.GetHttpBody());
    EXPECT_EQ(copied->GetHttpBody()->GetCapacity(), 10);
    EXPECT_EQ(copied->GetHttpHeader()->GetFieldCount(), 3);
    EXPECT_EQ(copied->retryCount, 1);
    EXPECT_TRUE(copied->GetRedirectionUrl().IsEmpty());

    CMirelNetHttpParamDoc missing(6, String("/Home/Doc/none.xml"));
    EXPECT_EQ(missing.GetHttpBody(), nullptr);
    EXPECT_EQ(Field(*missing.GetHttpHeader(), "Content-Length"), "<none>");
}

TEST_F(NetParamTest, ImageAndApplicationFilesStayInsideTheirFolders) {
    struct Case {
        const char* url;
        const char* path;
    } cases[] = {
        {"http://h/a/b/app.png", "/Home/Img/app.png"},
        {"http://h/other/app.png", "/Home/Img/app.png"},
        {"http://h/x/a%2F..%2Fb.png", "/Home/Img/a_2F.._2Fb.png"},
        {"http://h/x/we ird?.png", "/Home/Img/we_ird_.png"},
        {"http://h/x/..", CMirelNetHttpParamBase::DEFAULT_RESP_PATH},
        {"http://h/x/", CMirelNetHttpParamBase::DEFAULT_RESP_PATH},
        {"", CMirelNetHttpParamBase::DEFAULT_RESP_PATH},
    };
    for (const Case& c : cases) {
        CMirelNetHttpParamImg image(1, String(c.url));
        EXPECT_EQ(image.GetRespPath().ToUtf8(), c.path) << c.url;
    }

    CMirelReqAppBase request;
    String name("../../etc/game.oap"), pid("P1");
    request.SetAppName(name);
    request.SetProductId(pid);
    request.SetTransactionId(4);
    CMirelNetHttpParamApp app(request);
    EXPECT_EQ(app.GetRespPath().ToUtf8(), "/Home/App/game.oap");
    EXPECT_EQ(app.kind, EMIRELNET_HTTP_REQ_APP);
    EXPECT_EQ(app.transactionId, 4);
}

TEST_F(NetParamTest, StagingRewritesOnlyProductionImageUrls) {
    std::string production = std::string("http://") + CMirelNetHttpParamImg::PRODUCTION_IMG_HOST + "/icons/a.png";
    {
        CMirelNetHttpParamImg off(1, String::FromUtf8(production));
        EXPECT_EQ(off.GetImgUrl().ToUtf8(), production);
    }
    ASSERT_TRUE(Config().SetStagingEnable(true, false));
    CMirelNetHttpParamImg on(1, String::FromUtf8(production));
    EXPECT_EQ(on.GetImgUrl().ToUtf8(), std::string(CMirelNetHttpParamImg::STAGING_IMG_BASE_URL) + "icons/a.png");
    CMirelNetHttpParamImg other(1, String("http://cdn.other/a.png"));
    EXPECT_EQ(other.GetImgUrl().ToUtf8(), "http://cdn.other/a.png");
}

}  // namespace
