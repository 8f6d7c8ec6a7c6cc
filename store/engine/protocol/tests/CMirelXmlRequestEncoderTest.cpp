// The request encoder: documents byte for byte against fixture files, every
// document read back unchanged by libxml2, and the failures of writing.

#include "protocol/CMirelXmlRequestEncoder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "protocol/CMirelReqXmlCommentList.h"
#include "protocol/CMirelReqXmlCommentRegister.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "protocol/CMirelReqXmlInitiatePSMSPurchaseNS.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "protocol/tests/MirelRequestFixture.h"

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/File.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"
#include "qeltest/SourceRoot.h"

using Qel::Base::String;

namespace {

std::string FixturePath(const std::string& name) {
    return std::string(QEL_SOURCE_ROOT) + "/testing/fixtures/store/requests/" + name;
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool HostFileExists(const std::string& path) { return std::ifstream(path).good(); }

// Everything an independent parser reads back from a request document.
struct ParsedDocument {
    bool wellFormed = false;
    std::map<std::string, std::string> rootAttrs;
    std::map<std::string, std::string> requestAttrs;
    std::vector<std::pair<std::string, std::string>> params;
};

std::map<std::string, std::string> Attributes(xmlNode* node) {
    std::map<std::string, std::string> out;
    for (xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
        xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
        out[reinterpret_cast<const char*>(attr->name)] = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
    }
    return out;
}

xmlNode* FirstElement(xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

ParsedDocument Parse(const std::string& bytes) {
    ParsedDocument parsed;
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "request.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return parsed;
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* request = root ? FirstElement(root->children) : nullptr;
    if (root && request && std::string(reinterpret_cast<const char*>(root->name)) == "NorwendProtocol" &&
        std::string(reinterpret_cast<const char*>(request->name)) == "request") {
        parsed.wellFormed = true;
        parsed.rootAttrs = Attributes(root);
        parsed.requestAttrs = Attributes(request);
        for (xmlNode* p = FirstElement(request->children); p != nullptr; p = FirstElement(p->next)) {
            xmlChar* text = xmlNodeGetContent(p);
            parsed.params.emplace_back(Attributes(p)["name"], reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
    }
    xmlFreeDoc(doc);
    return parsed;
}

class CMirelXmlRequestEncoderTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
    }

    // Encodes into /Home/<name> and returns the file's bytes.
    std::string Encode(CMirelReqXmlBase& request, const std::string& name = "request_1.xml") {
        String path(("/Home/" + name).c_str());
        last = encoder.MakeXmlDocument(path, request);
        return ReadHostFile(HostPath("Home/" + name));
    }

    CMirelXmlRequestEncoder encoder;
    MIResult last = E_FAILURE;
};

struct DocumentCase {
    const char* fixture;
    std::function<std::unique_ptr<CMirelReqXmlBase>()> make;
};

std::vector<DocumentCase> DocumentCases() {
    return {
        {"product_detail.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlProductDetails>();
             String id("0000123456"), imei("350000000000001");
             r->SetFunctionId(EMirelXmlFunction_productDetail);
             r->SetTransactionId(17);
             r->SetProductId(id);
             r->SetImei(imei);
             r->productImgWidth = 256;
             r->productImgHeight = 256;
             r->screenImgWidth = 480;
             r->screenImgHeight = 800;
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         }},
        {"log_out_no_params.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlBase>();
             r->SetFunctionId(EMirelXmlFunction_logOut);
             r->SetTransactionId(3);
             return r;
         }},
        {"login_yes_no_flags.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlLogin>();
             String mail("user@example.com"), password("p&ss<>\"'");
             r->SetFunctionId(EMirelXmlFunction_login);
             r->SetTransactionId(4);
             r->SetEmailId(mail);
             r->SetPassword(password);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         }},
        {"purchase_coupon_list_bit_flag.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlPurchaseCouponList>();
             String id("P1");
             r->SetFunctionId(EMirelXmlFunction_purchaseCouponList);
             r->SetTransactionId(5);
             r->SetProductId(id);
             r->SetStartNum(1);
             r->SetEndNum(1000);
             r->allCoupon = true;
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         }},
        {"psms_device_language.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlInitiatePSMSPurchaseNS>();
             String id("P1"), space(" "), empty;
             r->SetFunctionId(EMirelXmlFunction_InitiatePSMSPurchaseNS);
             r->SetTransactionId(6);
             r->SetDeviceLanguage(true);
             r->SetProductId(id);
             r->SetImei(empty);
             r->SetReserved01(space);
             r->SetReserved02(space);
             r->SetReserved03(space);
             r->SetReserved04(space);
             r->SetReserved05(space);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         }},
        {"search_escaped_non_ascii.xml",
         [] {
             auto r = std::make_unique<CMirelReqXmlSearchProductList>();
             String keyword("Tom & Jerry <3 \"Ω\" 게임 😀");
             r->SetFunctionId(EMirelXmlFunction_searchProductList);
             r->SetTransactionId(7);
             r->SetEndNum(-5);
             r->SetKeyword(keyword);
             r->SetAlignOrder(EMirelXmlAlign_bestMatch);
             return std::unique_ptr<CMirelReqXmlBase>(std::move(r));
         }},
        {"no_function_set.xml", [] { return std::make_unique<CMirelReqXmlBase>(); }},
    };
}

}  // namespace

TEST_F(CMirelXmlRequestEncoderTest, DocumentsByteForByte) {
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", "kor"), E_SUCCESS);
    for (const DocumentCase& c : DocumentCases()) {
        SCOPED_TRACE(c.fixture);
        std::unique_ptr<CMirelReqXmlBase> request = c.make();
        std::string written = Encode(*request);
        EXPECT_EQ(last, E_SUCCESS);
        std::string expected = ReadHostFile(FixturePath(c.fixture));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(written, expected);
        EXPECT_TRUE(Parse(written).wellFormed);
    }
}

TEST_F(CMirelXmlRequestEncoderTest, LanguageIsEnglishUnlessTheRequestAsksForTheDevicesOne) {
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", "kor"), E_SUCCESS);
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    EXPECT_EQ(Parse(Encode(request)).rootAttrs["lang"], "EN");
    request.SetDeviceLanguage(true);
    EXPECT_EQ(Parse(Encode(request)).rootAttrs["lang"], "KO");
    // German has no entry in the language table: English again.
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", "ger"), E_SUCCESS);
    EXPECT_EQ(Parse(Encode(request)).rootAttrs["lang"], "EN");
}

TEST_F(CMirelXmlRequestEncoderTest, ValuesComeBackUnchangedFromAnIndependentParser) {
    struct Case { const char* label; std::u16string value; std::u16string readBack; };
    const std::u16string replacement(1, 0xFFFD);
    const Case cases[] = {
        {"markup characters", u"a&b<c>d\"e'f", u"a&b<c>d\"e'f"},
        {"entity look-alikes", u"&amp; &lt; &#38; ]]>", u"&amp; &lt; &#38; ]]>"},
        {"line ends and tabs", u"one\r\ntwo\rthree\nfour\tfive", u"one\r\ntwo\rthree\nfour\tfive"},
        {"non-ASCII text", u"Ωmega 게임 ü 😀", u"Ωmega 게임 ü 😀"},
        {"closing tags", u"</param></request>", u"</param></request>"},
        {"only spaces", u"   ", u"   "},
        {"control characters XML cannot carry", std::u16string(u"a") + char16_t(0x01) + u"b" + char16_t(0x1F),
         u"a" + replacement + u"b" + replacement},
        {"unpaired surrogates", std::u16string(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00),
         u"x" + replacement + u"y" + replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CMirelReqXmlCommentRegister request;
        request.SetFunctionId(EMirelXmlFunction_commentRegister);
        String comment(c.value.c_str());
        request.SetComment(comment);
        ParsedDocument parsed = Parse(Encode(request));
        ASSERT_EQ(last, E_SUCCESS);
        ASSERT_TRUE(parsed.wellFormed);
        ASSERT_EQ(parsed.params.size(), 2u);
        EXPECT_EQ(parsed.params[1].first, "comment");
        EXPECT_EQ(parsed.params[1].second, String(c.readBack.c_str()).ToUtf8());
        EXPECT_EQ(parsed.requestAttrs["numParam"], "2");
    }
}

TEST_F(CMirelXmlRequestEncoderTest, HeaderCarriesTheSettingsInOrderWithoutUserId) {
    CMirelReqXmlProductList request;
    request.SetFunctionId(EMirelXmlFunction_featuredProductList);
    request.SetTransactionId(99);
    std::string written = Encode(request);
    std::string second = written.substr(written.find("\r\n") + 2);
    std::string rootLine = second.substr(0, second.find("\r\n"));
    EXPECT_EQ(rootLine,
              "<NorwendProtocol networkType=\"1\" lang=\"EN\" version=\"0.9\" deviceModel=\"SHW-M250S\" mcc=\"450\" "
              "mnc=\"05\" csc=\"KOR\" openApiVersion=\"2.0.1\" uxbVersion=\"3.0.12\" >");
    EXPECT_EQ(written.find("userID"), std::string::npos);
    // Read fresh for every document.
    Config().SetNetConnectionType(3);
    EXPECT_EQ(Parse(Encode(request)).rootAttrs["networkType"], "3");
    EXPECT_EQ(Parse(Encode(request)).requestAttrs["transactionId"], "99");
}

TEST_F(CMirelXmlRequestEncoderTest, ConsecutiveDocumentsAreIndependentAndReplaceTheFile) {
    WriteFile("Home/request_1.xml", std::string(4096, 'x'));
    CMirelReqXmlProductDetails detail;
    detail.SetFunctionId(EMirelXmlFunction_productDetail);
    String id("P1");
    detail.SetProductId(id);
    std::string first = Encode(detail);
    EXPECT_EQ(first.find("xxxx"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 20), "</NorwendProtocol>\r\n");

    CMirelReqXmlBase logOut;
    logOut.SetFunctionId(EMirelXmlFunction_logOut);
    std::string second = Encode(logOut);
    EXPECT_EQ(second.find("productID"), std::string::npos);
    EXPECT_NE(second.find("numParam=\"0\" transactionId=\"0\" >\r\n\t</request>\r\n"), std::string::npos);
}

TEST_F(CMirelXmlRequestEncoderTest, RequestFilesAreCreatedReadableByTheOwnerOnly) {
    // A new file, and one left world-readable by an earlier run.
    WriteFile("Home/request_4.xml", "old");
    ::chmod(HostPath("Home/request_4.xml").c_str(), 0644);
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    for (const char* name : {"/Home/request_3.xml", "/Home/request_4.xml"}) {
        String path(name);
        ASSERT_EQ(encoder.MakeXmlDocument(path, request), E_SUCCESS) << name;
        struct stat st {};
        ASSERT_EQ(::stat(HostPath(std::string(name).substr(1)).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

TEST_F(CMirelXmlRequestEncoderTest, EmptyPathWritesNothingAndTheEncoderStaysUsable) {
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    String empty;
    EXPECT_EQ(encoder.MakeXmlDocument(empty, request), E_INVALID_ARG);
    EXPECT_TRUE(Parse(Encode(request)).wellFormed);
    EXPECT_EQ(last, E_SUCCESS);
}

TEST_F(CMirelXmlRequestEncoderTest, UnopenableFileIsReported) {
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    String missingFolder("/Home/NoSuchFolder/request_1.xml");
    EXPECT_NE(encoder.MakeXmlDocument(missingFolder, request), E_SUCCESS);
    EXPECT_FALSE(HostFileExists(HostPath("Home/NoSuchFolder/request_1.xml")));
}

TEST_F(CMirelXmlRequestEncoderTest, ShortWriteIsReportedAndLeavesNoPartialFile) {
    // Room below the document's size makes the write stop short: a file-size
    // limit, and a really full disk with as much room left.
    qeltest::FullDisk disk(Root() + "/Home");
    for (bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "file-size limit");
        MIResult r = E_SUCCESS;
        {
            std::unique_ptr<qeltest::FileSizeLimit> limit;
            if (fullDisk) disk.Fill(64);
            else limit = std::make_unique<qeltest::FileSizeLimit>(64);
            CMirelReqXmlProductDetails request;
            request.SetFunctionId(EMirelXmlFunction_productDetail);
            String path("/Home/request_2.xml");
            r = encoder.MakeXmlDocument(path, request);
            disk.Empty();
        }
        EXPECT_EQ(r, E_STORAGE_FULL);
        EXPECT_FALSE(HostFileExists(HostPath("Home/request_2.xml")));
    }
}
