// The form base's checks before a download with the device profile's
// storage and installable counts: each branch, the offer of the other
// install place, the size limit answered yes and no, and the tariff notice.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using Qel::Ui::Controls::MessageBox;

namespace {

// Existing() is dereferenced without a check, so this is called just inside RunStore's callback,
// where the store is running.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
// A long long, so that products such as 500 * MB are computed in 64 bits.
constexpr long long MB = 1048576;

}  // namespace

class MirelFormBaseDownloadTest : public MirelShellTest {
protected:
    // Both counts are bytes, written to the profile as decimal text. A test may call this again
    // while the store runs: the next check then reads the new counts.
    void Storage(long long internal, long long external, bool cardPreferred = false)
    {
        SetProfile("storage.internal_free", std::to_string(internal));
        SetProfile("storage.external_free", std::to_string(external));
        SetProfile("settings.AppInstallLocation", cardPreferred ? "External" : "Internal");
    }
    void SetUp() override
    {
        MirelShellTest::SetUp();
        // No widget place and five icon places: the widget case of EachBranchOfTheChecks is
        // refused with 0xFF0D, while applications pass this check.
        WriteFile("downloadui.txt", "widgets=0\nicons=5\n");
        Storage(100 * MB, 0);
    }
};

TEST_F(MirelFormBaseDownloadTest, TheStorageEstimateAndItsEdges)
{
    // No install size: the smaller of 2.5 x size + 1 MiB and 6.6 x size.
    EXPECT_EQ(MirelFormBase::InstallSpaceWithoutInstallSize(1000000.0), 3548576);
    // 2.5 x 100000 + 1048576 is 1298576, so 6.6 x 100000 = 660000 is the smaller. The two formulas
    // cross near 255750 bytes; below that the 6.6 x one decides.
    EXPECT_EQ(MirelFormBase::InstallSpaceWithoutInstallSize(100000.0), 660000);
    // 1000000 bytes: download 1050000 + install 3548576 = 4598576 needed.
    ASSERT_EQ(RunStore([&] {
        // A fatal failure in here leaves the callback alone. RunStore still returns, and the lines
        // after it in the test still run.
        ASSERT_TRUE(WaitForTopForm(1003));
        // Set once started: the start itself needs 10 MiB free.
        Storage(4598576, 4598577);
        MirelFormBase& form = *Manager().CurrentForm();
        bool fits = false;
        // The first argument picks the place, 0 the phone and 1 the card. An install size of 0
        // selects the estimate tested above.
        ASSERT_EQ(form.CheckSizeAvailable(0, 1000000, 0, fits), E_SUCCESS);
        EXPECT_FALSE(fits);  // exactly the free space does not fit
        ASSERT_EQ(form.CheckSizeAvailable(1, 1000000, 0, fits), E_SUCCESS);
        EXPECT_TRUE(fits);
        // With an install size: 1 MiB + size + 5 percent on top of the total.
        fits = false;
        ASSERT_EQ(form.CheckSizeAvailable(1, 1000000, 3000000, fits), E_SUCCESS);
        // The sum is 5248576 bytes against 4598577 on the card, so the same download that just
        // fitted no longer does once its install size is known.
        EXPECT_FALSE(fits);  // 1050000 + 1048576 + 3150000 > the card

        // Starts true, so that the first EXPECT_FALSE also proves that the call writes its result.
        bool over = true;
        Config().SetUsingWifi(false);
        // The limit is given in MiB, while CheckSizeLimitation takes bytes.
        Config().SetSizeLimitation(10, false);
        ASSERT_EQ(form.CheckSizeLimitation(10 * MB, over), E_SUCCESS);
        EXPECT_FALSE(over);
        // Sizes compare in whole MiB: 10485761 bytes still count as 10, which is not above 10. The
        // first size refused is 11 MiB.
        ASSERT_EQ(form.CheckSizeLimitation(10 * MB + 1, over), E_SUCCESS);
        EXPECT_FALSE(over);
        ASSERT_EQ(form.CheckSizeLimitation(11 * MB, over), E_SUCCESS);
        EXPECT_TRUE(over);
        // Wi-Fi lifts the limit: the same 11 MiB that was over it on the cellular network passes.
        Config().SetUsingWifi(true);
        ASSERT_EQ(form.CheckSizeLimitation(11 * MB, over), E_SUCCESS);
        EXPECT_FALSE(over);
        Config().SetUsingWifi(false);
        // A limit of 0 means no limit, so even 500 MiB passes without Wi-Fi.
        Config().SetSizeLimitation(0, false);
        ASSERT_EQ(form.CheckSizeLimitation(500 * MB, over), E_SUCCESS);
        EXPECT_FALSE(over);
    }), E_SUCCESS);
}

TEST_F(MirelFormBaseDownloadTest, EachBranchOfTheChecks)
{
    struct Case {
        const char* what;
        long long internal, external;
        bool cardPreferred;
        EMirelXmlContentTypeAttr type;
        bool ok;
        int popup;       // -1: none
        int errorCode;   // of popup 2003
        int offerPhone;  // 100099 of popup 2018: 1 true, 0 false, -1 not asked
    };
    // Each row asks for 2 MiB with no install size. That needs 2202010 bytes for the download and
    // 6291456 for the install, about 8.1 MiB together, so a place with 100 MiB fits and one with 1
    // MiB does not.
    const std::vector<Case> cases = {
        {"fits in the phone", 100 * MB, 0, false, EMirelXmlContentType_application, true, -1, 0, -1},
        {"no more widgets", 100 * MB, 0, false, EMirelXmlContentType_widget, false, 2003, 0xFF0D, -1},
        {"neither group", 100 * MB, 0, false, EMirelXmlContentType_TNVAndroid, false, 2003, 0, -1},
        {"only the card fits", 1 * MB, 100 * MB, false, EMirelXmlContentType_application, false, 2018, 0, 0},
        {"card preferred, only the phone fits", 100 * MB, 1 * MB, true, EMirelXmlContentType_application, false,
         2018, 0, 1},
        {"fits nowhere", 1 * MB, 1 * MB, false, EMirelXmlContentType_application, false, 2003, 0xFF0E, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before may have left 1 MiB in the phone, too little for the store to start, so
        // the room is restored before each run.
        Storage(100 * MB, 0);
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            Storage(c.internal, c.external, c.cardPreferred);
            // On Wi-Fi no size question can come up, which leaves the type and storage checks to
            // decide the result.
            Config().SetUsingWifi(true);
            result r = Manager().CurrentForm()->CheckSizeAndSpace(2 * MB, 0, c.type, false);
            EXPECT_EQ(r == E_SUCCESS, c.ok);
            EXPECT_EQ(CurrentPopupId(), c.popup);
            // Ends this row's callback, not the test: the loop goes on with the next row.
            if (c.popup == -1) return;
            MirelViewParam& params = Manager().CurrentPopup()->ViewParam();
            if (c.popup == 2003) {
                // No row expects -1, so a popup without the code fails even in the row that
                // expects 0.
                int code = -1;
                params.GetParam(100041, code);
                EXPECT_EQ(code, c.errorCode);
            } else {
                bool phone = false;
                // The parameter has to be present, because a missing one would otherwise look like
                // the valid answer false.
                ASSERT_EQ(params.GetParam(100099, phone), E_SUCCESS);
                // The popup offers the place that is not preferred: the phone when the card is
                // preferred, else the card. Just the two 2018 rows get here, so offerPhone is 0 or
                // 1.
                EXPECT_EQ(phone, c.offerPhone == 1);
            }
        }), E_SUCCESS);
    }
}

TEST_F(MirelFormBaseDownloadTest, TheSizeLimitAsksAndTheAnswerDecides)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase& form = *Manager().CurrentForm();
        Config().SetUsingWifi(false);
        // With 1 MiB allowed and no Wi-Fi, the 3 MiB requests below are over the limit and raise
        // the question.
        Config().SetSizeLimitation(1, false);
        for (int answer : {Qel::Ui::Controls::MSGBOX_RESULT_YES, Qel::Ui::Controls::MSGBOX_RESULT_NO}) {
            // The answer has to be queued before the call, since the box opens and is answered
            // inside CheckSizeAndSpace.
            MessageBox::ScriptAnswer(answer);
            result r = form.CheckSizeAndSpace(3 * MB, 0, EMirelXmlContentType_application, true);
            EXPECT_EQ(r == E_SUCCESS, answer == Qel::Ui::Controls::MSGBOX_RESULT_YES);
        }
        // The pending size is asked about again after the download resumed.
        MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_NO);
        // Takes no size: it works from the one the last CheckSizeAndSpace call left in the form,
        // here the 3 MiB that were just declined.
        EXPECT_NE(form.PostProcessCheckSizeAndSpace(), E_SUCCESS);

        // The Turkish store over the cellular network tells about the tariff
        // first (it takes the OK, the size question the yes); on Wi-Fi
        // neither box opens.
        Config().SetLastCountryCode(String("TUR"), false);
        // Scripted answers are used in the order they were queued, so the tariff's OK must come
        // before the size question's yes.
        MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_OK);
        MessageBox::ScriptAnswer(Qel::Ui::Controls::MSGBOX_RESULT_YES);
        EXPECT_EQ(form.CheckSizeAndSpace(3 * MB, 0, EMirelXmlContentType_application, true), E_SUCCESS);
        Config().SetUsingWifi(true);
        EXPECT_EQ(form.CheckSizeAndSpace(3 * MB, 0, EMirelXmlContentType_application, true), E_SUCCESS);
        // Drops what is still queued, so that it cannot answer a box of a later test.
        MessageBox::ClearScriptedAnswers();
    }), E_SUCCESS);
}

namespace {

// The agent's datagrams carry text as UTF-16, so the search compares raw bytes, two for each
// character. The string is built with an explicit length because ASCII text in UTF-16 is full of
// zero bytes. A text split over two datagrams is not found.
bool AgentGot(const QelPeer::DownloadAgentPeer& agent, const std::u16string& text)
{
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    for (const std::string& datagram : agent.Received())
        if (datagram.find(bytes) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(MirelFormBaseDownloadTest, TheDownloadAddressRequestsCarryTheProductAndTheDevice)
{
    SetReplyText("download", Reply("download", {{"downloadUri", "http://dl.example/a.oap"}}));
    SetReplyText("downloadEx", Reply("downloadEx", {{"downloadUri", "http://dl.example/b.oap"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase& form = *Manager().CurrentForm();
        ASSERT_EQ(form.SendDownloadUriRequest(String("P-1"), String("O-5"), true), E_SUCCESS);
        // This request shows popup 2000 until its reply is processed; the downloadEx requests
        // below open none.
        EXPECT_EQ(CurrentPopupId(), 2000);
        ASSERT_TRUE(WaitForFunction("download"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form.ProcessingCount() == 0; }));
        EXPECT_EQ(CurrentPopupId(), -1);
        ASSERT_EQ(form.SendDownloadUriExRequest(String("P-2"), true, false), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        ASSERT_TRUE(WaitForFunction("downloadEx"));
        ASSERT_EQ(form.SendDownloadUriExRequest(String("P-3"), false, false), E_SUCCESS);
        // Waits for a count, because WaitForFunction("downloadEx") would already be satisfied by
        // the request for P-2.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            int sent = 0;
            for (const std::string& function : Functions()) sent += function == "download" || function == "downloadEx";
            return sent >= 3;
        }));
    }), E_SUCCESS);
    std::string imei = Config().GetImei().ToUtf8();
    std::vector<std::string> bodies;
    // Other requests of the running store are skipped. The order of arrival is kept, so bodies[0]
    // to bodies[2] belong to P-1, P-2 and P-3.
    for (const auto& document : server.Documents())
        if (document.function == "download" || document.function == "downloadEx") bodies.push_back(document.body);
    // Fatal on purpose: the lines below index three bodies.
    ASSERT_EQ(bodies.size(), 3u);
    // The angle brackets make each part match a whole element text, so >1< is not found in a value
    // such as 10.
    for (const char* part : {">O-5<", ">1<", ">P-1<"}) EXPECT_NE(bodies[0].find(part), std::string::npos) << part;
    // The second argument of SendDownloadUriExRequest decides this word: true sends update, false
    // sends new.
    for (const char* part : {">P-2<", ">update<"}) EXPECT_NE(bodies[1].find(part), std::string::npos) << part;
    for (const char* part : {">P-3<", ">new<"}) EXPECT_NE(bodies[2].find(part), std::string::npos) << part;
    for (const std::string& body : bodies) EXPECT_NE(body.find(">" + imei + "<"), std::string::npos);
}

TEST_F(MirelFormBaseDownloadTest, ADownloadGoesToTheAgentOnceWithItsSharedIcon)
{
    WriteFile("Home/icons/p7.png", "icon bytes");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase& form = *Manager().CurrentForm();
        auto send = [&](const char* uri, double size, const char* icon, const char* product = "P-7") {
            return form.SendDownloadRequest(String(uri), size, 0.0, String(product), String(), String("g/7"),
                                            String("O-7"), String("http://img.example/p7.png"), String(icon), 1,
                                            EMirelXmlContentType_application, String("1.0"));
        };
        // Nothing to fetch or nothing to fetch it from: refused, nothing sent.
        EXPECT_NE(send("", 2048, ""), E_SUCCESS);
        EXPECT_NE(send("http://dl.example/p7.oap", 0, ""), E_SUCCESS);
        // A refused request must leave no trace in the manager, or the real download of P-7 below
        // would count as already running.
        EXPECT_FALSE(Manager().ContainsProductIdByTransactionId(String("P-7")));

        ASSERT_EQ(send("http://dl.example/p7.oap", 2048, "/Home/icons/p7.png"), E_SUCCESS);
        EXPECT_TRUE(Manager().ContainsProductIdByTransactionId(String("P-7")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p7.oap"); }));
        // The file is named after the id g/7 with the slash replaced, since a slash would split
        // the name into a folder and a file.
        EXPECT_TRUE(AgentGot(*agent, u"g_7.oap"));
        // The agent is given the path of a copy in the shared folder, not the path the caller
        // passed.
        EXPECT_TRUE(AgentGot(*agent, u"/Home/Share/Icons/p7.png"));
        EXPECT_EQ(ReadFile("Home/Share/Icons/p7.png"), "icon bytes");
        // Already downloading: a success that sends nothing; the next
        // product's download, sent after it, arrives alone.
        ASSERT_EQ(send("http://dl.example/p7-again.oap", 2048, ""), E_SUCCESS);
        // The icon file does not exist here; the download is still accepted and sent.
        ASSERT_EQ(send("http://dl.example/p8.oap", 2048, "/Home/icons/none.png", "P-8"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, u"http://dl.example/p8.oap"); }));
        EXPECT_FALSE(AgentGot(*agent, u"http://dl.example/p7-again.oap"));
    }), E_SUCCESS);
}
