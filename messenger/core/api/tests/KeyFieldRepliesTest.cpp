// Every server call whose answer has a key field, fed through the REST
// emulator a whole reply, a reply cut in the middle, an empty 200 and a 200
// without its key element: only the whole reply arrives as 200; the others
// fail as invalid content, so that no requester takes them as data. Calls
// whose answer may be empty (a list, the status alone) still fail on a body
// that does not parse, where they read one.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BeanCollector.h"
#include "ContactBeans.h"
#include "ContentBeans.h"
#include "IHttpCallBack.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "SingleTone.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;

namespace {

using Requester = parlotest::BeanCollector;

using Call = std::function<void(Requester&)>;

Qel::Base::Collection::IList* AddressDocument() {
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Add(new String("address"));
    auto* entry = new Qel::Base::Collection::HashMap();
    entry->Construct(16, 0.75f);
    entry->Add(new String("address"), new String("+15555550199"));
    list->Add(entry);
    return list;
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

class KeyFieldRepliesTest : public parlotest::VerifyTestFixture {
protected:
    // The status the call's requester receives for the reply.
    int StatusOf(const std::string& path, const Call& call, const std::string& body,
                 const char* contentType = "text/xml;charset=utf-8") {
        emulator_->Behave("{\"path\": \"" + path + "\", \"body\": " + Json(body) + ", \"content_type\": \"" +
                          contentType + "\"}");
        Requester requester;
        OnMainLoop(false, [&] {
            SingleTone::GetInstance()->StartQueue();
            call(requester);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !requester.beans.empty(); }, std::chrono::seconds(30)));
        });
        return requester.beans.empty() ? 0 : requester.beans[0]->httpStatus;
    }
};

constexpr const char* kKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

TEST_F(KeyFieldRepliesTest, AReplyWithoutItsKeyFieldFailsTheCall) {
    const std::string key(kKey);
    const std::string servers = "<server primary='' name='contact' address='c1.example' port='80'/>";
    struct Case {
        const char* path;
        Call call;
        std::string whole;    // the call's answer
        std::string keyless;  // the same answer without its key element
    } cases[] = {
        {"/v2/buddy", [](Requester& r) { SMSNetwork::AddBuddy(&r, new AddBuddyBean(), 1, AddressDocument()); },
         "<result><item buddy='b9' name='Nia' orgnum='+15555550199' imgstatus='2'/></result>",
         "<result><item name='Nia' orgnum='+15555550199' imgstatus='2'/></result>"},
        {"/reg", [](Requester& r) { SMSNetwork::RegistertoQMRServer(&r, new RegistrationBean(), 2); },
         "<r><uid>u-9</uid></r>", "<r><name>Nia</name></r>"},
        {"/version", [](Requester& r) { SMSNetwork::GetVersion(&r, new GetVersionBean(), 3, 0); },
         "<v><key>" + key + "</key><uptodate>false</uptodate></v>", "<v><uptodate>false</uptodate></v>"},
        // A key that is not 64 hexadecimal digits is no session key.
        {"/version", [](Requester& r) { SMSNetwork::GetVersion(&r, new GetVersionBean(), 4, 0); },
         "<v><key>" + key + "</key></v>", "<v><key>" + key.substr(0, 40) + "</key></v>"},
        {"/prov", [](Requester& r) { SMSNetwork::GetQMRServerAddress(&r, new ServerAddressBean(), 5, 0); },
         "<prov><expdate>9</expdate>" + servers + "</prov>", "<prov><expdate>9</expdate></prov>"},
        {"/prov3",
         [](Requester& r) {
             SMSNetwork::GetQMRServerAddressThird(&r, new ServerAddressBean(), 6, String("1"), String("5555550100"));
         },
         "<prov><msisdn>15555550100</msisdn>" + servers + "</prov>", "<prov><msisdn>15555550100</msisdn></prov>"},
        {"/v2/buddies",
         [](Requester& r) {
             SMSNetwork::GetAllBuddy(&r, new GetAllBuddyBean(), 7, String("0"), String(), String(), String());
         },
         "<buddies><timestamp>17</timestamp><buddy name='Ada'>b1</buddy></buddies>",
         "<buddies><buddy name='Ada'>b1</buddy></buddies>"},
        // A record of the list without its buddy id.
        {"/v2/buddies",
         [](Requester& r) {
             SMSNetwork::GetAllBuddy(&r, new GetAllBuddyBean(), 8, String("0"), String(), String(), String());
         },
         "<buddies><timestamp>17</timestamp><buddy name='Ada'>b1</buddy><buddy name='Bo'>b2</buddy></buddies>",
         "<buddies><timestamp>17</timestamp><buddy name='Ada'>b1</buddy><buddy name='Bo'/></buddies>"},
        {"/buddy/b1",
         [](Requester& r) { SMSNetwork::GetBuddyProfile(&r, new GetBuddyProfileBean(), 9, String("b1"), String("0")); },
         "<r><buddy name='Ada'>b1</buddy></r>", "<r><buddy name='Ada'/></r>"},
        {"/sms/authtoken",
         [](Requester& r) {
             SMSNetwork::GetSMSAuthToken(&r, new GetTokenBean(), 10, String("1"), String("5555550100"), nullptr);
         },
         "<r><token>t-1</token></r>", "<r><other>t-1</other></r>"},
    };
    const int failed = static_cast<int>(E_INVALID_CONTENT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        EXPECT_EQ(StatusOf(c.path, c.call, c.whole), 200);
        EXPECT_EQ(StatusOf(c.path, c.call, c.whole.substr(0, c.whole.size() / 2)), failed);
        EXPECT_EQ(StatusOf(c.path, c.call, ""), failed);
        EXPECT_EQ(StatusOf(c.path, c.call, c.keyless), failed);
        // Another content type carries no answer the bean can read.
        EXPECT_EQ(StatusOf(c.path, c.call, c.whole, "text/html"), failed);
    }
}

TEST_F(KeyFieldRepliesTest, AnEmptyAnswerMayStandButABodyThatDoesNotParseFails) {
    const int failed = static_cast<int>(E_INVALID_CONTENT);
    const Call inbox = [](Requester& r) {
        SMSNetwork::GetAllUnReadMessages(&r, new GetAllUnReadMessagesBean(), 1, String(), String(), String());
    };
    const Call versionInfo = [](Requester& r) {
        SMSNetwork::GetVersionInformation(&r, new GetVersionInfoBean(), 2, 0);
    };
    // No unread messages, no update on offer.
    EXPECT_EQ(StatusOf("/inboxes", inbox, ""), 200);
    EXPECT_EQ(StatusOf("/inboxes", inbox, "<r><m type='1' tid='7'>hi</m></r>"), 200);
    EXPECT_EQ(StatusOf("/inboxes", inbox, "<r><m type='1' tid='7'>hi</m>"), failed);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, ""), 200);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, "<v><critical>false</critical></v>"), 200);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, "<v><critical>false</critical></v><v/>"), failed);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, "{\"critical\": \"false\"}", "application/json"), 200);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, "{\"critical\": \"false\"", "application/json"), failed);
    EXPECT_EQ(StatusOf("/v2/version", versionInfo, "{\"critical\": \"false\"} x", "application/json"), failed);
    // A call whose outcome is the status alone reads no body.
    const Call privacy = [](Requester& r) {
        SMSNetwork::SetUserPrivacy(&r, new HttpCodeBean(), 3, String("phonenumber"), String("true"));
    };
    EXPECT_EQ(StatusOf("/privacy", privacy, "<r>"), 200);
}

}  // namespace
