// Driven through the UI driver: the server's notifications shown one kind
// at a time as the check-up's mask allows, and the calendar picker with its
// day, month and year lists.

#include <string>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCalendarPicker.h"
#include "widget/MirelNotificationPopupManager.h"

#include "Qel/Base/DateTime.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/List.h"

using Qel::Base::String;

namespace {

// Feeds the store scripted notification lists and works the calendar picker through the UI driver.
// Record and Notifications build the server's reply, checkAppUpgrade brings the mask that says
// which kinds may show, and TapText and PopupTitle act on and read the popup on screen. Replies
// and settings have to be in place before RunStore, since the popups come up during the start. The
// picker tests check its layout, its day, month and year lists, and that changing one part never
// leaves an impossible date.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Builds one record of eight values, matching numValue. Texts go in unescaped, so they must not
// hold XML characters. The body is derived from the header ("General" gives "Text of General"),
// and noEvent is fixed at 5 so that a test can recognise it.
std::string Record(const std::string& id, int type, const std::string& header, int eventType,
                   const std::string& setId = "", int promotionType = 0)
{
    return "<list numValue=\"8\">\n<value name=\"notificationId\">" + id + "</value>\n"
           "<value name=\"notificationType\">" + std::to_string(type) + "</value>\n"
           "<value name=\"notificationHeaderVal\">" + header + "</value>\n"
           "<value name=\"notificationVal\">Text of " + header + "</value>\n"
           "<value name=\"productSetId\">" + setId + "</value>\n"
           "<value name=\"promotionType\">" + std::to_string(promotionType) + "</value>\n"
           "<value name=\"eventType\">" + std::to_string(eventType) + "</value>\n"
           "<value name=\"noEvent\">5</value>\n</list>\n";
}

// Wraps the records in a successful answer and keeps their order, which decides which of two
// records of the same type is met first.
std::string Notifications(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2340\" name=\"getNotification\" numParam=\"0\"/>\n"
           "<response id=\"2340\" name=\"getNotification\" returnCode=\"0\" transactionId=\"1\">\n" +
           records + "</response>\n</NorwendProtocol>\n";
}

// A missing text gives E_OBJ_NOT_FOUND rather than a null access, so the calling ASSERT_EQ reports
// it.
result TapText(const char* text)
{
    Qel::Ui::UiDriver driver;
    Qel::Ui::Control* control = driver.FindByText(String(text));
    return control ? driver.Tap(*control) : E_OBJ_NOT_FOUND;
}

// Returns an empty title when no popup is open. That lets a wait poll it across the moment between
// one popup closing and the next opening.
std::string PopupTitle()
{
    MirelPopupBase* popup = Manager().CurrentPopup();
    return popup ? popup->GetTitleText().ToUtf8() : "";
}

}  // namespace

TEST_F(MirelShellTest, NotificationsShowOneKindAtATimeAsTheMaskAllows)
{
    // Mask 3: general (bit 1) and promotion (bit 0); the terms notice is skipped.
    SetReplyText("checkAppUpgrade", Reply("checkAppUpgrade", {{"upgrade", "0"}, {"freeStoreClsf", "Y"},
                                                              {"clientType", "uxb"}, {"disclaimerVer", "1.0"},
                                                              {"notificationType", "3"}}));
    // Type 3 needs bit 1 and type 4 needs bit 0, so mask 3 (2 + 1) admits both. Type 1 needs bit
    // 3, worth 8, and is passed over although it comes first in the list.
    SetReplyText("getNotification", Notifications(Record("T1", 1, "Terms", 1) + Record("G1", 3, "General", 1) +
                                                  Record("G2", 3, "Second general", 1) +
                                                  Record("P1", 4, "Promotion", 2, "S-5", 2)));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForPopup(2012));
        EXPECT_EQ(PopupTitle(), "General");
        Qel::Ui::UiDriver driver;
        EXPECT_NE(driver.DumpTree().find("Text of General"), std::string::npos);
        // The general record has event type 1 and gets no event parameter. The promotion has event
        // type 2, and its popup carries the 5 from noEvent under the same key.
        EXPECT_FALSE(Manager().CurrentPopup()->ViewParam().HasParam(100085));
        // OK asks for the next kind: the promotion, with its second button's event.
        ASSERT_EQ(TapText("OK"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return PopupTitle() == "Promotion"; }));
        // Starts at 0 so that the 5 can only have come from the parameter.
        int noEvent = 0;
        EXPECT_EQ(Manager().CurrentPopup()->ViewParam().GetParam(100085, noEvent), E_SUCCESS);
        EXPECT_EQ(noEvent, 5);
        ASSERT_EQ(TapText("OK"), E_SUCCESS);
        // That nothing more appears cannot be waited for, so the loop runs for a short while to
        // give a further popup its chance.
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(CurrentPopupId(), -1);   // the second general one is never shown
        // The type stays at the promotion after its popup has closed, and the step below still
        // finds the product set to open.
        EXPECT_EQ(Manager().NotificationPopupManager()->CurrentType(), 4);
        // Following the promotion opens its product set.
        ASSERT_EQ(Manager().GoPromotionPage(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1011));
        String setId;
        Manager().CurrentForm()->ViewParam().GetParam(100029, setId);
        EXPECT_EQ(setId, String("S-5"));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ASuppressedGeneralNotificationGoesStraightToThePromotion)
{
    // The setting has to be stored before the start reads it. It names G1 while the record's id is
    // g1, so the two must be matched without regard to case for the suppression to work.
    SetSetting(44, "1;G1|0;0");
    SetReplyText("checkAppUpgrade", Reply("checkAppUpgrade", {{"upgrade", "0"}, {"freeStoreClsf", "Y"},
                                                              {"clientType", "uxb"}, {"disclaimerVer", "1.0"},
                                                              {"notificationType", "3"}}));
    SetReplyText("getNotification", Notifications(Record("g1", 3, "General", 1) + Record("P1", 4, "Promotion", 1)));
    ASSERT_EQ(RunStore([&] {
        // The first popup seen must already be the promotion. Had the general one come up, the
        // title check would fail at once.
        ASSERT_TRUE(WaitForPopup(2012));
        EXPECT_EQ(PopupTitle(), "Promotion");
    }), E_SUCCESS);
}

// Type t is allowed by bit 4 - t: type 1 by 8, type 2 by 4, type 3 by 2 and type 4 by 1. The mask
// 8 + 1 therefore admits types 1 and 4, and type 5 has no bit at all. No store is running here, so
// asking for the next notification reports that it is not ready.
TEST(MirelNotificationPopupManagerTest, TheMaskAllowsOneTypePerBit)
{
    MirelNotificationPopupManager manager;
    manager.SetNotificationType(8 | 1);
    EXPECT_TRUE(manager.CheckValidNotification(1));
    EXPECT_FALSE(manager.CheckValidNotification(2));
    EXPECT_FALSE(manager.CheckValidNotification(3));
    EXPECT_TRUE(manager.CheckValidNotification(4));
    EXPECT_FALSE(manager.CheckValidNotification(5));
    EXPECT_EQ(MirelNotificationPopupManager::IntFromString(String("12")), 12);
    // Text that is not a number counts as 0 and raises no error.
    EXPECT_EQ(MirelNotificationPopupManager::IntFromString(String("x")), 0);
    EXPECT_EQ(manager.FindNextNotification(1), MirelNotificationPopupManager::ERESULT_NOT_READY);
}

TEST_F(MirelShellTest, TheCalendarPickerSetsRealDatesThroughItsLists)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase* form = Manager().CurrentForm();
        // Created on the heap because it is handed to the form with AddControl and is not deleted
        // here.
        auto* picker = new MirelCalendarPicker();
        Qel::Graphics::Rectangle bounds(12, 100, 456, 0);
        // Construct takes the bounds by reference and fills in the height, which was passed as 0.
        // The 104 is the 44 above the buttons plus the 60 that a picker without a title takes. The
        // mask 7 asks for all three buttons.
        ASSERT_EQ(picker->Construct(bounds, 7, String("Date of birth")), E_SUCCESS);
        EXPECT_EQ(bounds.height, 104);
        ASSERT_EQ(form->AddControl(*picker), E_SUCCESS);
        // Three buttons of 145 pixels at 0, 155 and 310, below the title.
        for (int i = 0; i < 3; ++i) {
            // The ids run from 80000: day, month, year. With gaps of 10, the width of 456 leaves
            // 436 for three buttons, so 145 each, and each button starts 155 after the one before.
            Qel::Ui::Controls::Button* button = picker->GetButton(80000 + i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetBounds().x, 155 * i);
            EXPECT_EQ(button->GetBounds().width, 145);
            EXPECT_EQ(button->GetBounds().y, 44);
        }
        Qel::Base::DateTime today;
        Qel::System::SystemTime::GetCurrentTime(today);
        EXPECT_EQ(picker->Year(), today.GetYear());

        // Year and month go first, because the setters cut the day to the length of the current
        // month. Setting 29 last finds February 2012 already in place, a leap year, and is kept.
        picker->SetYear(2012);
        picker->SetMonth(2);
        picker->SetDay(29);
        Qel::Ui::UiDriver driver;
        // The day list of February 2012 has 29 days, the 29th marked.
        ASSERT_EQ(driver.Tap(*picker->GetButton(80000)), E_SUCCESS);
        ASSERT_NE(picker->GetPopup(), nullptr);
        Qel::Ui::Controls::List* days = picker->GetPopup()->GetList();
        EXPECT_EQ(days->GetItemCount(), 29);
        // List items count from 0, so item 28 is the 29th. Choosing item 27 below sets day 28.
        EXPECT_TRUE(days->IsItemChecked(28));
        ASSERT_EQ(driver.ChooseListItem(*days, 27), E_SUCCESS);
        EXPECT_EQ(picker->Day(), 28);
        // A choice closes the list, and the picker must no longer hand out its popup.
        EXPECT_EQ(picker->GetPopup(), nullptr);
        EXPECT_EQ(picker->GetButton(80000)->GetText(), String("28"));

        // A year without 29 February, or a shorter month, keeps the date real.
        picker->SetDay(29);
        picker->SetYear(2011);
        // February 2011 has 28 days, so the 29 is pulled back to 28. In the same way 31 January
        // becomes 30 when the month changes to April.
        EXPECT_EQ(picker->Day(), 28);
        picker->SetMonth(1);
        picker->SetDay(31);
        picker->SetMonth(4);
        EXPECT_EQ(picker->Day(), 30);

        // The year list: 200 years around this one; a choice sets the year.
        ASSERT_EQ(driver.Tap(*picker->GetButton(80002)), E_SUCCESS);
        Qel::Ui::Controls::List* years = picker->GetPopup()->GetList();
        EXPECT_EQ(years->GetItemCount(), 200);
        // Chosen by its text, because the item's position depends on the year in which the test
        // runs.
        ASSERT_EQ(driver.ChooseListItemByText(*years, String("2013")), E_SUCCESS);
        EXPECT_EQ(picker->Year(), 2013);
        EXPECT_EQ(picker->GetButton(80002)->GetText(), String("2013"));

        // The month list names the months; May is item 4.
        ASSERT_EQ(driver.Tap(*picker->GetButton(80001)), E_SUCCESS);
        Qel::Ui::Controls::List* months = picker->GetPopup()->GetList();
        EXPECT_EQ(months->GetItemCount(), 12);
        EXPECT_EQ(months->GetItemTextAt(4), String("May"));
        ASSERT_EQ(driver.ChooseListItem(*months, 4), E_SUCCESS);
        // The item index is one less than the month: item 4 gives month 5.
        EXPECT_EQ(picker->Month(), 5);
        EXPECT_EQ(picker->GetButton(80001)->GetText(), String("May"));
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ACalendarPickerWithoutTitleOrButtons)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // A local object will do here, as this picker is never added to a form.
        MirelCalendarPicker picker;
        Qel::Graphics::Rectangle bounds(0, 0, 300, 0);
        // Mask 0 creates no buttons, and the empty title takes no room, so the height is 60 rather
        // than 104.
        ASSERT_EQ(picker.Construct(bounds, 0, String()), E_SUCCESS);
        EXPECT_EQ(bounds.height, 60);
        EXPECT_EQ(picker.GetControlCount(), 0);
        // An id just below the first button id, 80000, must be refused.
        EXPECT_NE(picker.AddButton(String("x"), 79999, 0, 0, 10), E_SUCCESS);
    }), E_SUCCESS);
}
