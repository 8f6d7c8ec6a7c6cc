#include "protocol/CMirelReqXmlBase.h"

#include <gtest/gtest.h>

#include <memory>

#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqUpgradeBase.h"
#include "protocol/tests/MirelRequestTestSupport.h"

using Qel::Base::String;
using Qel::Base::Collection::HashMap;

TEST(CMirelReqXmlBaseTest, FunctionIdSetsTheNameAndAnInvalidIdKeepsIt) {
    CMirelReqXmlBase request;
    EXPECT_EQ(request.GetFunctionId(), EMirelXmlFunction_None);
    EXPECT_TRUE(request.GetFunctionName().IsEmpty());
    request.SetFunctionId(EMirelXmlFunction_productDetail);
    EXPECT_EQ(request.GetFunctionName(), String("productDetail"));
    request.SetFunctionId(EMirelXmlFunction_None);
    EXPECT_EQ(request.GetFunctionId(), EMirelXmlFunction_None);
    EXPECT_EQ(request.GetFunctionName(), String("productDetail"));
    request.SetFunctionId(static_cast<EMirelXmlFunctionId>(81));
    EXPECT_EQ(request.GetFunctionName(), String("productDetail"));
}

TEST(CMirelReqXmlBaseTest, BaseMapIsEmpty) {
    CMirelReqXmlBase request;
    EXPECT_EQ(MirelParams(request), ParamList{});
}

TEST(CMirelReqXmlBaseTest, AddValueToMapRenderings) {
    HashMap map(Qel::Base::Collection::ElementOwnership::Owned);
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_keyword, String(""));
    CMirelReqXmlBase::AddValueToMap(map, static_cast<EMirelXmlReqAttrType>(116), String("x"));
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_contentType, static_cast<EMirelXmlContentTypeAttr>(13));
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_contentType, EMirelXmlContentType_None);
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_alignOrder, EMirelXmlAlign_None);
    EXPECT_EQ(map.GetCount(), 0);

    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_startNum, 0);
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_endNum, -5);
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_alignOrder, EMirelXmlAlign_bestselling);
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_contentType, EMirelXmlContentType_all);
    CMirelReqXmlBase::AddYesNoToMap(map, EMirelXmlReqAttr_testPurchaseYn, false);
    CMirelReqXmlBase::AddBitToMap(map, EMirelXmlReqAttr_predeployed, true);
    // A second value under a name already present changes nothing and leaks nothing.
    CMirelReqXmlBase::AddValueToMap(map, EMirelXmlReqAttr_startNum, 9);
    EXPECT_EQ(MapParams(map), (ParamList{{"startNum", "0"}, {"endNum", "-5"}, {"alignOrder", "bestselling"},
                                          {"contentType", "all"}, {"testPurchaseYn", "N"}, {"predeployed", "1"}}));
}

TEST(CMirelReqXmlBaseTest, ImgListBaseAlwaysSendsItsFourNumbers) {
    CMirelReqXmlImgListBase request;
    EXPECT_EQ(MirelParams(request),
              (ParamList{{"startNum", "0"}, {"endNum", "0"}, {"imgWidth", "0"}, {"imgHeight", "0"}}));
    request.SetStartNum(1);
    request.SetEndNum(20);
    request.SetImgWidth(100);
    request.SetImgHeight(70);
    CMirelReqXmlImgListBase copy(request);
    EXPECT_EQ(MirelParams(copy),
              (ParamList{{"startNum", "1"}, {"endNum", "20"}, {"imgWidth", "100"}, {"imgHeight", "70"}}));
}

TEST(CMirelReqXmlBaseTest, CopyKeepsIdNameTransactionAndFlags) {
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_login);
    request.SetTransactionId(42);
    request.SetSecureConnection(true);
    request.SetDeviceLanguage(true);
    CMirelReqXmlBase copy(request);
    EXPECT_EQ(copy.GetFunctionId(), EMirelXmlFunction_login);
    EXPECT_EQ(copy.GetFunctionName(), String("login"));
    EXPECT_EQ(copy.GetTransactionId(), 42);
    EXPECT_TRUE(copy.IsSecureConnection());
    EXPECT_TRUE(copy.IsDeviceLanguage());
}

TEST(CMirelReqXmlBaseTest, OtherRequestKindsKeepTheirFields) {
    String url("http://img.example/1.png");
    CMirelReqImgBase image(url, 7);
    CMirelReqImgBase imageCopy(image);
    EXPECT_EQ(imageCopy.GetImgUrl(), url);
    EXPECT_EQ(imageCopy.GetTransactionId(), 7);

    CMirelReqAppBase app;
    EXPECT_EQ(app.contentType, EMirelXmlContentType_all);
    EXPECT_EQ(app.loadType, 2);
    EXPECT_EQ(app.reqStatus, CMirelReqAppBase::REQ_STATUS_NONE);
    String id("app.id");
    app.SetAppId(id);
    app.SetContentSize(1.5);
    app.SetInstallSize(300);
    CMirelReqAppBase appCopy(app);
    EXPECT_EQ(appCopy.GetAppId(), id);
    EXPECT_EQ(appCopy.contentSize, 1.5);
    EXPECT_EQ(appCopy.installSize, 300);

    CMirelReqUpgradeBase upgrade(3);
    upgrade.SetMirelUrl(url);
    upgrade.SetBdSize(2.0);
    CMirelReqUpgradeBase upgradeCopy(upgrade);
    EXPECT_EQ(upgradeCopy.GetMirelUrl(), url);
    EXPECT_EQ(upgradeCopy.GetBdSize(), 2.0);
    EXPECT_EQ(upgradeCopy.GetTransactionId(), 3);
}
