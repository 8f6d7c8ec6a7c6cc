// The add-buddy form through the UI driver on a real store and the REST
// emulator: the 8-character rule and the 30-character limit, the number
// sent with and without a calling code, and each reply (stored buddy,
// picture or none, the warnings by status and fault code, the form staying
// open or closing on OK).
#include <fstream>
#include <string>
#include <vector>

#include "BuddiesAddBuddy.h"
#include "BuddiesView.h"
#include "InitConst.h"
#include "LaunchRegistration.h"
#include "MissedPictures.h"
#include "MediaFormFixture.h"
#include "ProfileFormFixture.h"
#include "TurnCheck.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using namespace profiletest;

namespace {

class BuddiesAddBuddyTest : public ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        Texts({{"IDS_BUDDY_ADDED_TO_UNASSIGNED_GROUP", "%ls (%ls) added"},
               {"IDS_PARLO_NOT_USER", "%ls uses no messenger"},
               {"IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF", "not yourself"},
               {"IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES", "is a buddy already"},
               {"IDS_IM_POP_ALREADY_BLOCKED", "is blocked already"},
               {"IDS_COMMON_INVALID_PHONE_NUMBER", "invalid number"},
               {"IDS_COM_POP_SERVER_ERROR", "server error"},
               {"IDS_COM_POP_NETWORK_ERROR_D", "network error %ls"},
               {"IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "network error, try again"},
               {"IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", "not known whether it was done"},
               {"IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN", "answer too large: not known whether it was done"},
               {"IDS_COM_POP_SERVER_ANSWER_UNUSABLE", "answer unusable"},
               {"IDS_COMMON_WAITING", "Waiting"},
               {"IDS_COMMON_ADD", "Add"},
               {"IDS_COMMON_SK_CANCEL", "Cancel"},
               {"IDS_COMMON_CONFIRM", "Confirm"},
               {"IDS_COMMON_WARNING", "Warning"},
               {"IDS_LAUNCH_REGISTRATION_SELECTCOUNTRY", "Select country"}});
        BuddiesView::checkMoveTab = 0;
        InitConst::MCC = 0;
        LaunchRegistration::pNumber = LaunchRegistration::pState = String();
    }
    void TearDown() override {
        InitConst::MCC = 0;
        LaunchRegistration::pNumber = LaunchRegistration::pState = String();
        ProfileFormFixture::TearDown();
    }
    static BuddiesAddBuddy* Open() {
        auto* form = new BuddiesAddBuddy();
        return Show(form, "BuddiesAddBuddy") ? form : nullptr;
    }
    static bool AddEnabled(BuddiesAddBuddy& form) { return form.GetFooter()->IsItemEnabled(0); }
    // Types the number and presses Add; the boxes met are answered in turn.
    static void Add(BuddiesAddBuddy& form, const char* number) {
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form.GetNumberField(), String(number)), E_SUCCESS);
        ASSERT_TRUE(AddEnabled(form));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
    }
    std::string Sent() { return emulator_->Requests(); }
};

TEST_F(BuddiesAddBuddyTest, AddOpensAtEightCharactersAndTheNumberGoesWithItsCallingCode) {
    OnScreen([&](DbManager&) {
        BuddiesAddBuddy* form = Open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetCountryButton()->GetText().ToUtf8(), "Select country");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->GetNumberField(), String("0101234")), E_SUCCESS);
        EXPECT_FALSE(AddEnabled(*form));
        // Off, and still legible (the keypad closed, so that the bar shows).
        form->GetNumberField()->HideKeypad();
        bool addShown = false;
        for (const auto& finding : driver.TextReport()) addShown = addShown || finding.path.find("/Footer/item:0") != std::string::npos;
        EXPECT_TRUE(addShown) << driver.TextReportLines();
        parlotest::ExpectBarTextsLegible(driver, "the add-buddy form, Add off");
        ASSERT_EQ(driver.Type(*form->GetNumberField(), String("5")), E_SUCCESS);
        EXPECT_TRUE(AddEnabled(*form));
        form->GetNumberField()->SetText(String("0101234"));
        form->OnTextValueChanged(*form->GetNumberField());
        EXPECT_FALSE(AddEnabled(*form));
        // At most 30 characters.
        EXPECT_EQ(driver.Type(*form->GetNumberField(), String(std::string(30, '1').c_str())), E_MAX_EXCEEDED);
        EXPECT_EQ(form->GetNumberField()->GetTextLength(), 30);

        // No SIM country: the digits alone.
        form->GetNumberField()->SetText(String());
        BuddiesAddBuddy::AddBuddyNumber = String("01012345");
        EXPECT_EQ(BuddiesAddBuddy::ComposedNumber().ToUtf8(), "01012345");
        // A code picked with its '+' is sent with a single one.
        LaunchRegistration::pState = String("Korea");
        LaunchRegistration::pNumber = String("+82");
        form->ReInitialize(nullptr);
        EXPECT_EQ(form->GetCountryButton()->GetText().ToUtf8(), "Korea(+82)");
        EXPECT_EQ(BuddiesAddBuddy::ComposedNumber().ToUtf8(), "+8201012345");
        LaunchRegistration::pState = String("Democratic Republic of the Congo");
        LaunchRegistration::pNumber = String("243");
        form->ReInitialize(nullptr);
        EXPECT_EQ(form->GetCountryButton()->GetTextSize(), 28);

        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        Reply("/v2/buddy", "", 204);
        Add(*form, "0811223344");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(boxes.boxes[0], "Warning|0811223344 uses no messenger|0");
        EXPECT_EQ(CurrentName(), "BuddiesAddBuddy");
    });
    const std::string sent = Sent();
    EXPECT_NE(sent.find("<![CDATA[+2430811223344]]>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\"mode\": [\"call\"]"), std::string::npos) << sent;
}

TEST_F(BuddiesAddBuddyTest, EachReplyIsStoredOrWarnedAsItSays) {
    struct Case {
        int status;
        const char* body;     // the reply's record, or the fault body
        const char* picture;  // picture reply status, "" when none is asked for
        const char* box;      // title|text of the box
        bool closes;          // OK on the box closes the form
        const char* stored;   // name|profilePath of the stored buddy, "" for none
    } cases[] = {
        {200, "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='2'/></r>", "", "Confirm|Di (+491234) added",
         true, "Di|"},
        {200, "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='1'/></r>", "200",
         "Confirm|Di (+491234) added", true, "Di|n1"},
        // A failed picture still confirms the add, and is asked again later.
        {200, "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='1'/></r>", "500",
         "Confirm|Di (+491234) added", true, "Di|n1"},
        {200, "<r><item buddy='n1' orgnum='+491234'/></r>", "", "Confirm|+491234 (+491234) added", true,
         "+491234|"},
        {400, "KCV-25005", "", "Warning|01000000000 is a buddy already", false, ""},
        {400, "KCV-25004", "", "Warning|not yourself", false, ""},
        {500, "KCV-25052", "", "Warning|01000000000 uses no messenger", false, ""},
        {400, "", "", "Warning|server error", false, ""},
        {400, "KCV-11900", "", "Warning|network error KCV-11900", false, ""},
        // A 200 that is not the add's answer: nothing stored, no confirmation,
        // and the server's answer is blamed, not the network.
        {200, "", "", "Warning|answer unusable", false, ""},
        {200, "<r><item name='Di' orgnum='+491234' imgstatus='2'/></r>", "", "Warning|answer unusable", false, ""},
        {200, "<r><item buddy='n1' name='Di' orgn", "", "Warning|answer unusable", false, ""},
        {404, "", "", "Warning|answer unusable", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Reply("/v2/buddy", c.body, c.status);
        if (*c.picture)
            emulator_->Behave(std::string("{\"path\": \"/buddy/n1/image\", \"status\": ") + c.picture +
                              ", \"body\": \"JPEGBYTES\", \"content_type\": \"image/jpeg\"}");
        OnScreen([&](DbManager& db) {
            BuddiesAddBuddy* form = Open();
            ASSERT_NE(form, nullptr);
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
            Add(*form, "01000000000");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(20)));
            EXPECT_EQ(boxes.boxes[0], std::string(c.box) + "|0");
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return CurrentName() == (c.closes ? "Below" : "BuddiesAddBuddy"); }));
            if (!c.closes) EXPECT_EQ(form->GetProcessingPopup(), nullptr);  // a closed form is gone
            const std::string stored(c.stored);
            const std::string name = stored.substr(0, stored.find('|'));
            const std::string path = stored.empty() ? "" : stored.substr(stored.find('|') + 1);
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'n1' AND friendStatus = 'F' AND name = '" +
                                    name + "' AND ifnull(profilePath, '') = '" + path + "'"),
                      stored.empty() ? 0 : 1);
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY"), stored.empty() ? 0 : 1);
            EXPECT_EQ(BuddiesView::checkMoveTab, stored.empty() ? 0 : 1);
            BuddiesView::checkMoveTab = 0;
            // The picture comes after the add was told, on the background
            // lane; one that failed is missed, to be asked again.
            if (std::string(c.picture) == "200")
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ReadFile("Home/profileImage/n1.jpg") == "JPEGBYTES"; }));
            else if (*c.picture)
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return MissedPictures::Missed() == std::vector<String>{String("n1")}; }));
            MissedPictures::DeleteSelf();
        });
    }
}

// The add's answer announces a length no add's answer has (a byte of it
// every 2 s), or never ends: the wait ends at once, told as not known for
// an answer too large to read (Retry or Cancel), nothing stored, the form
// left open.
TEST_F(BuddiesAddBuddyTest, AnAddAnsweredHugeOrWithoutEndIsToldNotKnownAtOnce) {
    for (const char* answer : {"\"announce\": 1000000000", "\"endless\": 65536"}) {
        SCOPED_TRACE(answer);
        emulator_->Behave(std::string("{\"path\": \"/v2/buddy\", ") + answer + "}");
        OnScreen([&](DbManager& db) {
            BuddiesAddBuddy* form = Open();
            ASSERT_NE(form, nullptr);
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_CANCEL});
            Add(*form, "01000000000");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(20)));
            // The server answered, too much: never told as no answer.
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{"|answer too large: not known whether it was done|0"});
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->GetProcessingPopup() == nullptr; }));
            EXPECT_EQ(CurrentName(), "BuddiesAddBuddy");
            EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY"), 0);
        });
    }
}

// The contact server moves the add (307): the number goes once to the new
// place, with its whole document, and the buddy is added and confirmed (a
// redirected POST used to end at once with its outcome told not known).
TEST_F(BuddiesAddBuddyTest, AnAddTheServerRedirectsGoesOnceToTheNewPlaceAndAdds) {
    emulator_->Behave("{\"path\": \"/v2/buddy\", \"status\": 307, \"location\": \"/moved/v2/buddy\", \"body\": \"\"}");
    Reply("/moved/v2/buddy", "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='2'/></r>");
    OnScreen([&](DbManager& db) {
        BuddiesAddBuddy* form = Open();
        ASSERT_NE(form, nullptr);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        Add(*form, "01000000000");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Confirm|Di (+491234) added|0"});
        EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'n1' AND friendStatus = 'F'"), 1);
    });
    const std::string file = Root() + "/records.json";
    std::ofstream(file) << Sent();
    EXPECT_EQ(qeltest::RunShell("/usr/bin/python3 -c 'import json,sys\n"
                                "for r in json.load(open(sys.argv[1])):\n"
                                "  print(r[\"method\"], r[\"path\"], \"01000000000\" in r[\"body\"])' " + file),
              "POST /v2/buddy True\nPOST /moved/v2/buddy True");
}

}  // namespace

namespace {

// A server that keeps the add waiting: Back ends the wait and the form
// stays, the call is not sent again; the answer that comes afterwards
// stores the buddy without a box. A server that cannot be reached is the
// network's fault, and Retry sends the call once more.
TEST_F(BuddiesAddBuddyTest, BackEndsTheWaitAndRetrySendsAgain) {
    std::string sent;   // the emulator forgets what it has told
    auto calls = [&] {
        sent += Sent();
        int n = 0;
        const std::string path = "\"path\": \"/v2/buddy\"";
        for (std::size_t at = sent.find(path); at != std::string::npos; at = sent.find(path, at + 1)) ++n;
        return n;
    };
    emulator_->Behave("{\"path\": \"/v2/buddy\", \"hold\": true, \"body\": "
                      "\"<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='2'/></r>\"}");
    OnScreen([&](DbManager& db) {
        BuddiesAddBuddy* form = Open();
        ASSERT_NE(form, nullptr);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        Add(*form, "01000000000");
        ASSERT_NE(form->GetProcessingPopup(), nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return calls() == 1; }));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(form->GetProcessingPopup(), nullptr);
        EXPECT_EQ(CurrentName(), "BuddiesAddBuddy");
        emulator_->Release("/v2/buddy");
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Count(db, "SELECT count(*) FROM BUDDY WHERE buddyID = 'n1'") == 1; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0];
        EXPECT_EQ(CurrentName(), "BuddiesAddBuddy");
    });
    EXPECT_EQ(calls(), 1) << sent;   // Back sent nothing again

    // The server closes without an answer once it has the request: the box
    // says it is not known whether the buddy was added; its Retry calls again.
    emulator_->Behave("{\"path\": \"/v2/buddy\", \"abort\": true, \"body\": \"<r/>\"}");
    OnScreen([&](DbManager&) {
        BuddiesAddBuddy* form = Open();
        ASSERT_NE(form, nullptr);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_RETRY, Qel::Ui::Controls::MSGBOX_RESULT_CANCEL});
        Add(*form, "01000000000");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.boxes.size() == 2; }, std::chrono::seconds(30)));
        EXPECT_EQ(boxes.boxes[0], "|not known whether it was done|0");
        EXPECT_EQ(boxes.boxes[1], "|not known whether it was done|0");
        EXPECT_EQ(form->GetProcessingPopup(), nullptr);
    });
    EXPECT_EQ(calls(), 3) << sent;
}

}  // namespace
