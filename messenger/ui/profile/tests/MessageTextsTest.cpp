// Every message the messenger shows, with every text it can carry, in the
// shipped English texts (names and numbers as long as a buddy's can be):
// the timed messages, the waits and the fixed popups of the buddies tab,
// the registration's popups, and each box with its title and buttons. Each
// is opened over the buddies tab and must show its text whole; the popups
// are judged by the window judge where they open and turned, the boxes by
// the form tour's box stop, upright and turned. (The forms, menus and the
// popups with controls of their own are in the form tours.)
#include <functional>
#include <string>
#include <vector>

#include "BuddiesEditGroup.h"
#include "BuddiesGroupNameForms.h"
#include "BuddiesView.h"
#include "ChatBase.h"
#include "ContactManager.h"
#include "ErrorCode.h"
#include "FileManager.h"
#include "LaunchPopups.h"
#include "LaunchVerification.h"
#include "ModalBox.h"
#include "ProfileFormFixture.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "qeltest/FormTour.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

const String kName("Maximilian Alexander Lindqvist-Holm");
const String kNumber("+4917012345678");
const String kNames("Maximilian Lindqvist, Ada Berg, Bo Holm");

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
String With(const char* key, const String& value) {
    return QMRSystemUtil::GetFormattedStr(key, 200, value.GetPointer());
}
String With(const char* key, const String& first, const String& second) {
    return QMRSystemUtil::GetFormattedStr(key, 200, first.GetPointer(), second.GetPointer());
}
String With(const char* key, int number) { return QMRSystemUtil::GetFormattedStr(key, 100, number); }

// The texts of the timed message popup, as each screen makes them.
std::vector<String> TimedTexts() {
    std::vector<String> texts;
    for (const char* key :
         {"IDS_SETTINGS_SYNCFAIL", "IDS_SETTINGS_SYNCFINISHED", "IDS_BUDDY_ADD_TO_FAVORITES",
          "IDS_BUDDY_REMOVE_FROM_FAVORITES", "IDS_COMMON_NOFILEFORMAT", "IDS_MYPAGE_UPDATE_FAIL",
          "IDS_MYPAGE_UPDATE_SUCCESS", "IDS_COMMON_ROADING_FAIL", "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN",
          "IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN",
          "IDS_COMMON_SAVED", "IDS_PROFILE_ALREADY_SAVED", "IDS_COMMON_NOT_SAVE", "IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF",
          "IDS_COMMON_INVALID_PHONE_NUMBER", "IDS_COM_POP_SERVER_ERROR", "IDS_COMMON_ADDED_TO_BUDDY_LIST",
          "IDS_PROFILE_BLOCK_FAIL", "IDS_COMMON_CHANGING", "IDS_COMMON_TIME_OUT", "IDS_COMMON_SYSTEM_ERROR",
          "IDS_COMMON_FAIL_PUSH_NOTI", "IDS_COMMON_CONNECTION_FAIL", "IDS_COMON_POP_SERVER_ERROR",
          "IDS_CAHTVIEW_MESSAGE_STATUS", "IDS_SETTINGS_DELETEACCOUNT_FAIL", "IDS_SETTINGS_DELETEACCOUNT_SUCCESS",
          "IDS_SETTINGS_BLOCKLIST_POPUP_FAIL", "IDS_COMMON_CHANGE_FAIL"})
        texts.push_back(Text(key));
    for (int most : {40, 50, 100}) texts.push_back(With("IDS_COMMON_MAXIMUM_NUMBER", most));
    texts.push_back(With("IDS_PARLO_NOT_USER", kName));
    texts.push_back(With("IDS_CHATVIEW_UNREGISTERED_USER", kName));
    texts.push_back(kName + String(" ") + Text("IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES"));
    texts.push_back(kName + String(" ") + Text("IDS_IM_POP_ALREADY_BLOCKED"));
    texts.push_back(With("IDS_COM_POP_NETWORK_ERROR_D", String("KCV-11900")));
    texts.push_back(With("IDS_COMMON_BLOCKED_CHAT_HISTORY", kName, kNumber));
    texts.push_back(With("IDS_BUDDY_BLOCKED_LOW", kName, kNumber));
    texts.push_back(With("IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER", kName));
    texts.push_back(With("IDS_BUDDY_BLOCKED_LOW_NONUMBER", kName));
    texts.push_back(kName + String("(") + kNumber + String(")"));   // hidden from the ranking
    return texts;
}

// A box as the screens build theirs: title, text, buttons, time-out.
struct Box {
    String title, text;
    MessageBoxStyle style;
    unsigned long timeoutMs;
};

void Open(const Box& box) {
    MessageBox shown;
    ASSERT_EQ(shown.Construct(box.title, box.text, box.style, box.timeoutMs), E_SUCCESS);
    int answer = 0;
    shown.ShowAndWait(answer);
}

// The boxes of the registration, the start-up chain and the settings.
std::vector<Box> StartBoxes() {
    std::vector<Box> boxes;
    for (const char* key : {"IDS_COMMON_NOT_PHONENUMBER", "IDS_INVALID_PHONE_NUMBER", "IDS_LAUNCH_SMS_ERRORPOPUP2",
                            "IDS_SERVER_OR_NETWORK_ERROR", "IDS_NUMBER_ONLY_AVAILABLE",
                            "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", "IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN",
                            "IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY"})
        boxes.push_back({String(), Text(key), MSGBOX_STYLE_OK, 0});
    boxes.push_back({String(), FillIn(Text("IDS_LAUNCH_SMS_ERRORPOPUP1"), String("5")), MSGBOX_STYLE_OK, 0});
    boxes.push_back({String(), FillIn(Text("IDS_LAUNCH_SMS_ERRORPOPUP3"), String("3")), MSGBOX_STYLE_OK, 0});
    for (const char* key : {"IDS_COM_POP_SERVER_ERROR_TRY_AGAIN", "IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN",
                            "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", "IDS_LAUNCH_REGISTER_NO_ANSWER_UNKNOWN",
                            "IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN", "IDS_LAUNCH_REGISTER_ANSWER_TOO_LARGE_UNKNOWN"})
        boxes.push_back({String(), Text(key), MSGBOX_STYLE_RETRYCANCEL, 0});
    for (const char* key : {"IDS_SETTING_UPGRADE_NOTI_MSG1", "IDS_SETTING_UPGRADE_NOTI_MSG2"})
        boxes.push_back({Text("IDS_SETTING_UPGRADE_NOTIFICATION"), Text(key), MSGBOX_STYLE_YESNO, 0});
    for (const char* text : {"Fail to make request", "Fail to send request", "Can't find result"})
        boxes.push_back({String("Information"), String(text), MSGBOX_STYLE_OK, 0});
    return boxes;
}

// The boxes of the buddies tab, the add-buddy form and the block results.
std::vector<Box> BuddyBoxes() {
    std::vector<Box> boxes;
    boxes.push_back({Text("IDS_COMMON_CONFIRM"), With("IDS_BUDDY_ADDED_TO_UNASSIGNED_GROUP", kName, kNumber),
                     MSGBOX_STYLE_OK, 0});
    const String warning = Text("IDS_COMMON_WARNING");
    for (const String& text :
         {With("IDS_PARLO_NOT_USER", kNumber), Text("IDS_COM_POP_SERVER_ERROR"), Text("IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF"),
          kNumber + String(" ") + Text("IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES"),
          kNumber + String(" ") + Text("IDS_IM_POP_ALREADY_BLOCKED"), Text("IDS_COMMON_INVALID_PHONE_NUMBER"),
          QMRSystemUtil::GetFormattedStr("IDS_COM_POP_NETWORK_ERROR_D", 25, u"KCV-11900"),
          Text("IDS_COM_POP_SERVER_ANSWER_UNUSABLE"), Text("IDS_FAILED_SERVER_ERROR")})
        boxes.push_back({warning, text, MSGBOX_STYLE_OK, 0});
    // A list the full disk refused, fetched again once there is room.
    boxes.push_back({String(), Text("IDS_BUDDY_LIST_NOT_STORED"), MSGBOX_STYLE_OK, 0});
    // The block results close by themselves.
    for (const String& text :
         {With("IDS_CAHTVIEW_SEVERAL_BLOCK_BUDDY_RESULT_POPUP", 12), With("IDS_COMMON_BLOCKED_CHAT_HISTORY", kName, kNumber),
          With("IDS_BUDDY_BLOCKED_LOW", kName, kNumber), With("IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER", kNames),
          With("IDS_BUDDY_BLOCKED_LOW_NONUMBER", kNames)})
        boxes.push_back({String(), text, MSGBOX_STYLE_NONE, 2000});
    return boxes;
}

// The boxes of the chats tab, the rooms, the media and the recorder.
std::vector<Box> ChatBoxes() {
    std::vector<Box> boxes;
    // Notices that close by themselves.
    for (const char* key :
         {"IDS_CHATVIEW_ALL_BUDDY_IN_THIS_CHAT", "IDS_FILE_DOES_NOT_EXIST", "IDS_GPS_LOCATION_FAILED",
          "IDS_CHATTING_DELETE_CHAT_FAILED", "IDS_CHATVIEW_EXCEED_TEXT_LIMIT", "IDS_CHATVIEW_FILE_SIZE_TOO_LARGE",
          "IDS_CAM_POP_TURN_ON_GPS_IN_SETTINGS_TO_USE_GPS_TAG", "IDS_COMMON_NOFILEFORMAT",
          "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS", "IDS_COM_POP_SERVER_ERROR_TRY_AGAIN",
          "IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "IDS_CHAT_UPLOAD_NO_ANSWER_UNKNOWN",
          "IDS_CHAT_UPLOAD_ANSWER_TOO_LARGE_UNKNOWN", "IDS_CHAT_RECORD_DURING_CALL",
          "IDS_APPCONTROL_BUSY", "IDS_APPCONTROL_NOT_AVAILABLE"})
        boxes.push_back({String(), Text(key), MSGBOX_STYLE_NONE, 3000});
    boxes.push_back({String(), String("not exist block buddy !"), MSGBOX_STYLE_NONE, 3000});
    boxes.push_back({String(), QMRSystemUtil::GetFormattedStr(
                                   "IDS_DAV_POP_UNABLE_TO_UPLOAD_FILE_TOO_LARGE_MAXIMUM_FILE_SIZE_PD_MB", 100, 3),
                     MSGBOX_STYLE_NONE, 4000});
    boxes.push_back({Text("IDS_COMMON_WARNING"), Text("IDS_COMMON_LOW_BATTERY"), MSGBOX_STYLE_NONE, 3000});
    boxes.push_back({Text("IDS_COMMON_WARNING"), Text("IDS_COM_POP_SERVER_ERROR"), MSGBOX_STYLE_NONE, 3000});
    boxes.push_back({Text("IDS_CAHTVIEW_MESSAGE_STATUS"), Text("IDS_CHAT_CHAT_INITIALIZE_FAILED"), MSGBOX_STYLE_NONE,
                     3000});
    // Boxes with a button.
    for (const char* key : {"IDS_CHATVIEW_FILE_SIZE_TOO_LARGE", "IDS_COMMON_NOFILEFORMAT",
                            "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS", "IDS_COMMON_SYSTEM_ERROR",
                            "IDS_COMMON_NOT_SAVE", "IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY",
                            "IDS_CHATTING_DELETE_CHAT_UNKNOWN"})
        boxes.push_back({String(), Text(key), MSGBOX_STYLE_OK, 0});
    boxes.push_back({String(), With("IDS_UNABLE_TO_SEND", kName), MSGBOX_STYLE_OK, 0});
    boxes.push_back({String(), With("IDS_CHATVIEW_BLOCK_BUDDY_NOTI_POPUP", kNames), MSGBOX_STYLE_OK, 0});
    boxes.push_back({Text("IDS_CAHT_DELETE_CHAT"), Text("IDS_CAHTVIEW_DELETE_CHAT_POPUP"), MSGBOX_STYLE_OKCANCEL, 0});
    return boxes;
}

class MessageTextsTest : public profiletest::ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        ASSERT_TRUE(StringTable::ms_this.LoadStringTable());
    }
    void TearDown() override {
        ContactManager::CheckSyncStatus = false;
        StringTable::ms_this.Clear();
        ProfileFormFixture::TearDown();
    }
    // The text is on the screen whole, in one control.
    static void ExpectShown(const String& text) {
        Qel::Ui::UiDriver driver;
        driver.Settle();   // the window is judged on the turn after it opens
        EXPECT_NE(driver.FindByText(text), nullptr) << text.ToUtf8() << "\n" << driver.TextReportLines();
    }
    // Each box opened over the buddies tab, upright and turned, judged in
    // its wait as the form tour judges a box.
    void VisitBoxes(const std::vector<Box>& boxes) {
        for (const Box& box : boxes) {
            ASSERT_FALSE(box.text.IsEmpty());
            for (bool landscape : {false, true}) {
                const qeltest::TourCase c{
                    qeltest::TourStopInfo(box.text.ToUtf8(), qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX),
                    landscape, 0};
                OnScreen([&](DbManager&) {
                    ASSERT_TRUE(Show(new BuddiesView(), "BUDDY"));
                    qeltest::VisitTourStop(c, [&] { Open(box); });
                });
            }
        }
    }
};

TEST_F(MessageTextsTest, EveryTimedMessageAndWaitReadsWhole) {
    const std::vector<String> timed = TimedTexts();
    OnScreen([&](DbManager&) {
        auto* tab = new BuddiesView();
        ASSERT_TRUE(Show(tab, "BUDDY"));
        for (const String& text : timed) {
            ASSERT_FALSE(text.IsEmpty());
            tab->MessagePopupView_Start(false, text, 60000);
            ExpectShown(text);
            tab->MessagePopupView_Stop(false);
        }
        for (const char* key : {"IDS_COMMON_WAITING", "IDS_COMMON_CHANGING"}) {
            tab->StringPopup_Start(Text(key));
            ExpectShown(Text(key));
            tab->StringPopup_Stop(false);
        }
        for (const char* key : {"IDS_COMMON_WAITING", "IDS_COMMON_UPDATING"}) {
            tab->AnimationPopupStart_Setting(Text(key));
            ExpectShown(Text(key));
            tab->AnimationPopupStop_Setting(false);
        }
        // The contact sync's wait over the tab.
        ContactManager::CheckSyncStatus = true;
        ASSERT_TRUE(Show(new BuddiesView(), "BUDDY"));
        ExpectShown(Text("IDS_SYNC_ALL_CONTACT"));
    });
}

// The new group's notices, as Save brings them: commas taken out, and a
// name another group has.
TEST_F(MessageTextsTest, TheGroupNameNoticesReadWhole) {
    OnScreen([&](DbManager&) {
        ASSERT_TRUE(Show(new BuddiesEditGroup(), "BuddiesEditGroup"));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return profiletest::CurrentName() == "BuddiesCreateGroup"; }));
        auto* create = dynamic_cast<BuddiesCreateGroup*>(profiletest::TheFrame()->GetCurrentForm());
        ASSERT_NE(create, nullptr);
        const std::pair<const char*, const char*> cases[] = {
            {"Old, friends", "IDS_PARLO_POP_COMMAS_WILL_BE_DELETED_AUTOMATICALLY"},
            {"Family", "IDS_BUDDY_GROUP_NAME_ALREADY"}};
        for (const auto& [name, key] : cases) {
            create->GetNameField()->SetText(String());
            ASSERT_EQ(driver.Type(*create->GetNameField(), String(name)), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(create->NoticeShown()) << name;
            ExpectShown(Text(key));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !create->NoticeShown(); }));
        }
    });
}

// The registration's message popups and waits, each text as its screen
// makes it (the number to verify, the countdown, the offer after it).
TEST_F(MessageTextsTest, TheRegistrationsPopupsReadWhole) {
    struct Stop {
        const char* title;   // a key, or null
        std::vector<MessagePopup::Item> buttons;
        String text;
    };
    const std::vector<Stop> stops = {
        {"IDS_LAUNCH_POPUP2_TITLE",
         {{"IDS_LAUNCH_POPUP1_BUTTON1", 980}, {"IDS_COMMON_CANCEL", 981}},
         kNumber + String("\n") + FillIn(Text("IDS_LAUNCH_POPUP1_GUIDE"), kNumber) + String(" ") +
             Text("IDS_LAUNCH_POPUP1_GUIDE2")},
        {"IDS_LAUNCH_POPUP2_TITLE", {{"IDS_COMMON_SK_CANCEL", 982}}, Text("IDS_LAUNCH_POPUP2_GUIDE1") + String("\n0:59")},
        {nullptr,
         {{"IDS_COMMON_YES", 983}, {"IDS_COMMON_NO", 985}},
         Text("IDS_LAUNCH_CERT_FAILEDAPPROVE_1") + String(" ") + Text("IDS_LAUNCH_CERT_FAILEDAPPROVE_2")},
        {"IDS_LAUNCH_CONGRATULATIONS", {{"IDS_LAUNCH_POPUP4_BUTTON", 984}}, Text("IDS_LAUNCH_POPUP4_GUIDE1")},
    };
    OnScreen([&](DbManager&) {
        auto* tab = new BuddiesView();
        ASSERT_TRUE(Show(tab, "BUDDY"));
        for (const Stop& stop : stops) {
            MessagePopup popup(stop.title, stop.buttons, *tab);
            popup.Show(stop.text);
            ExpectShown(stop.text);
            popup.Hide();
        }
        // The completion's popups, each with its own button.
        auto* completion = new LaunchVerification(tab);
        completion->FailedPushPP();
        ExpectShown(Text("IDS_COMMON_FAIL_PUSH_NOTI"));
        completion->SendingPP();
        ExpectShown(Text("IDS_SENDING_REQUEST"));
        completion->SetPushPP();
        ExpectShown(Text("IDS_POPUP_PUSH_NOTIFICATION"));
        delete completion;
        for (const char* key : {"IDS_LAUNCH_POPUP3_TITLE", "IDS_COMMON_LOADING", "IDS_LAUNCH_SMS_ANIMATION"}) {
            BusyPopup busy(key);
            busy.Start();
            ExpectShown(Text(key));
            busy.Stop();
        }
    });
}

TEST_F(MessageTextsTest, TheStartAndRegistrationBoxesReadInBothOrientations) { VisitBoxes(StartBoxes()); }

TEST_F(MessageTextsTest, TheBuddyBoxesReadInBothOrientations) { VisitBoxes(BuddyBoxes()); }

TEST_F(MessageTextsTest, TheChatBoxesReadInBothOrientations) { VisitBoxes(ChatBoxes()); }

}  // namespace
