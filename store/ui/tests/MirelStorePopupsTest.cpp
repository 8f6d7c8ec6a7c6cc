// The wait, payment, direct-bill, share, notice, sort-by and gender popups
// opened through the view manager with their keys: what each shows, the
// value each button pressed through the UI driver returns, and the sizes
// measured with the real font.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelListPopups.h"
#include "forms/MirelNoticePopups.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// These shorthands dereference what they get without a null check. In this file they are called
// just from the bodies handed to RunStore, where the store and its view manager are up; a call
// before RunStore has nothing to stand on.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
// Valid only while a popup is open, so a test first asserts that OpenPopup succeeded or that
// CurrentPopupId has the expected value. The reference must not be kept past the popup's closing.
MirelPopupBase& Popup() { return *Manager().CurrentPopup(); }

// Gives null when no control carries the text. Tests that dereference the result at once rely on
// the popup having been opened successfully just before.
Qel::Ui::Control* Find(const char* text) { return Qel::Ui::UiDriver().FindByText(String(text)); }

// The height comes back through the last argument and the call's own result is not looked at,
// hence the start value of 0. Expected sizes are computed from it, so they follow the font in use
// instead of being fixed numbers.
int TextHeight(int width, const String& text)
{
    int height = 0;
    MirelViewUtil::GetTextHeight(width, 34, text, height);
    return height;
}

// What a label of that width needs for all of its lines (its margins too).
int LabelHeight(int width, const String& text)
{
    int height = 0;
    MirelViewUtil::GetLabelHeight(width, 34, text, height);
    return height;
}

// Builds the parameters of popup 2001 with all ten keys present, whatever their values, because
// the popup refuses to open when one is missing. Mind the order of the two prices: the bill price
// comes first and goes to 100039, the card price second and goes to 100038. The alternative price
// counts only when its flag 100047 is true.
MirelViewParam Payment(bool card, bool bill, bool cash, bool prepaid, bool bill2, const char* billPrice,
                       const char* cardPrice, bool alternative = false, const char* alternativePrice = "")
{
    MirelViewParam p;
    p.AddParam(100033, card);
    p.AddParam(100034, bill);
    p.AddParam(100035, cash);
    p.AddParam(100036, prepaid);
    p.AddParam(100037, bill2);
    p.AddParam(100047, alternative);
    p.AddParam(100048, alternativePrice);
    p.AddParam(100011, "EUR");
    p.AddParam(100039, billPrice);
    p.AddParam(100038, cardPrice);
    return p;
}

}  // namespace

TEST_F(MirelShellTest, TheWaitPopupIsATitlelessAnimationOverOneLine)
{
    // A failing ASSERT inside the body returns from the lambda alone, so the remaining steps are
    // skipped while RunStore still finishes and hands back its result for the outer check. The
    // other tests in this file that start the store use the same pattern.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase& form = *Manager().CurrentForm();
        // Asked for twice on purpose: the second call must neither fail nor open another popup,
        // but it does raise the count that the two calls with false bring down again.
        ASSERT_EQ(form.SetShowProcessing(true), E_SUCCESS);
        ASSERT_EQ(form.SetShowProcessing(true), E_SUCCESS);
        ASSERT_EQ(CurrentPopupId(), 2000);
        MirelPopupBase* wait = &Popup();
        EXPECT_EQ(wait->ContentSize().width, 406);
        EXPECT_EQ(wait->ContentSize().height, 220);
        EXPECT_EQ(wait->GetTitleText(), String());
        EXPECT_TRUE(Shows("Please wait..."));
        Qel::Ui::Control* animation = Qel::Ui::UiDriver().FindByType("Animation", 0);
        ASSERT_NE(animation, nullptr);
        // The 88-pixel square is centred in a width of 388: (388 - 88) / 2 = 150. That is also the
        // width the ImageBounds test passes in.
        EXPECT_EQ(animation->GetBounds(), Rectangle(150, 12, 88, 88));
        EXPECT_TRUE(animation->GetShowState());
        // The count belongs to the form: the second false closes it.
        ASSERT_EQ(form.SetShowProcessing(false), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2000);
        ASSERT_EQ(form.SetShowProcessing(false), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        // Another popup replaces it.
        ASSERT_EQ(form.SetShowProcessing(true), E_SUCCESS);
        ASSERT_EQ(Manager().OpenPopup(2024), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2024);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ThePaymentPopupOffersTheAllowedMethods)
{
    // One round of the table: the flags and prices to open with, the button texts expected from
    // top to bottom, and the button to press with the value it must return.
    struct Case {
        const char* name;
        MirelViewParam params;
        std::vector<const char*> buttons;  // top to bottom
        int buttonHeight;                  // of the first button
        const char* press;
        int value;
    };
    // The two bill flags share one "Phone bill" button and differ only in the value returned: 7003
    // when both are set, 7002 when just the first is. The table lives outside the lambda, so the
    // address of each params passed to OpenPopup stays good for the whole run.
    const std::vector<Case> cases = {
        {"card only, equal prices", Payment(true, false, false, false, false, "1.50", "1.50"), {"Credit card", "Cancel"},
         60, "Credit card", 7001},
        {"both bill kinds", Payment(false, true, false, false, true, "1", "1"), {"Phone bill", "Cancel"}, 60,
         "Phone bill", 7003},
        {"first bill kind", Payment(false, true, true, true, false, "1", "1"),
         {"Phone bill", "Cyber cash", "Prepaid card", "Cancel"}, 60, "Phone bill", 7002},
        {"other methods", Payment(false, false, true, true, false, "1", "1"), {"Cyber cash", "Prepaid card", "Cancel"},
         60, "Prepaid card", 7007},
        {"cancel", Payment(true, false, true, false, false, "1", "1"), {"Credit card", "Cyber cash", "Cancel"}, 60,
         "Cancel", 7000},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(Manager().OpenPopup(2001, &c.params), E_SUCCESS);
            EXPECT_EQ(Popup().GetTitleText(), String("Payment method"));
            // Each button takes 70 pixels of height although it is 60 high. Two buttons give 10 +
            // 140 + 88 = 238, four give 10 + 280 + 88 = 378. An extra or missing button therefore
            // shows up here even when the expected texts are all found.
            EXPECT_EQ(Popup().ContentSize().height, 10 + 70 * static_cast<int>(c.buttons.size()) + 88);
            // Starting at -1 lets a first button at 0 pass; from then on each button must lie
            // strictly below the one before, which checks the order as well as the presence.
            int y = -1;
            for (const char* text : c.buttons) {
                Qel::Ui::Control* button = Find(text);
                ASSERT_NE(button, nullptr) << text;
                EXPECT_GT(button->GetBounds().y, y);
                y = button->GetBounds().y;
            }
            EXPECT_EQ(Find(c.buttons[0])->GetBounds().height, c.buttonHeight);
            EXPECT_EQ(PressPopupButton(2001, c.press), c.value);
        }
        // Prices that differ: both price lines, 90-pixel buttons.
        MirelViewParam differ = Payment(true, true, false, false, false, "1.00", "1.50");
        ASSERT_EQ(Manager().OpenPopup(2001, &differ), E_SUCCESS);
        std::string tree = Qel::Ui::UiDriver().DumpTree();
        // With differing prices the price is part of the button's own text, on a second line, so
        // the whole two-line string is needed to find the button. It is built with the store's
        // formatter, which keeps the currency layout out of the test.
        String bill = String("Phone bill\n") + MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("1.00"));
        String card = String("Credit card\n") + MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("1.50"));
        Qel::Ui::Control* billButton = Find(bill.ToUtf8().c_str());
        ASSERT_NE(billButton, nullptr);
        EXPECT_EQ(billButton->GetBounds().height, 90);
        ASSERT_NE(Find(card.ToUtf8().c_str()), nullptr);
        // The alternative price in force equals the card price: no price lines.
        MirelViewParam alternative = Payment(true, true, false, false, false, "2", "1.5", true, "1.5");
        ASSERT_EQ(Manager().OpenPopup(2001, &alternative), E_SUCCESS);
        ASSERT_NE(Find("Phone bill"), nullptr);
        // The bill price of 2 does differ from the card's 1.5. A height of 60 instead of 90 thus
        // shows that the alternative price took the bill price's place in the comparison.
        EXPECT_EQ(Find("Phone bill")->GetBounds().height, 60);
        // A missing key: the popup is not built and the error popup shows.
        MirelViewParam missing = Payment(true, false, false, false, false, "1", "1");
        // The removed flag was false, so this tells an absent key from one that says no: the popup
        // wants every flag stated, even for methods it does not offer.
        missing.RemoveParam(100036);
        EXPECT_NE(Manager().OpenPopup(2001, &missing), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2003);
    }), E_SUCCESS);
}

// The bill price 100039 is always 1.00 here and must not appear, since flag 100047 puts 100048
// with 2.50 in its place. When 100090 is present, its 9.99 goes before both.
TEST_F(MirelShellTest, TheDirectBillPopupNamesTheOperatorAndTheAmount)
{
    // The member first is a piece of text the popup must show, given says whether 100090 is added,
    // and press is 0 for "Yes" and 1 for "No".
    struct Case { const char* code; const char* first; bool given; int press; int value; };
    const std::vector<Case> cases = {
        {"SFR", "Your SFR phone bill pays for this purchase.", false, 0, 7004},
        {"sfr", " will be added to your phone bill. Continue?", true, 1, 7005},
        {"BOG", "or taken from your prepaid account", false, 0, 7004},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        String price = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("2.50"));
        String given = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("9.99"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            MirelViewParam p;
            p.AddParam(100011, "EUR");
            p.AddParam(100047, true);
            p.AddParam(100048, "2.50");
            p.AddParam(100039, "1.00");
            p.AddParam(100062, c.code);
            if (c.given) p.AddParam(100090, "9.99");
            ASSERT_EQ(Manager().OpenPopup(2002, &p), E_SUCCESS);
            EXPECT_TRUE(Shows(c.first));
            EXPECT_TRUE(Shows((c.given ? given : price).ToUtf8()));
            // The texts carry a "%S" where the operator or the amount belongs; one left on the
            // screen means a value was not filled in.
            EXPECT_FALSE(Shows("%S"));
            EXPECT_EQ(Find("Yes")->GetBounds().height, 80);
            EXPECT_EQ(PressPopupButton(2002, c.press == 0 ? "Yes" : "No"), c.value);
        }
        // Only the currency is given, so no amount can be worked out. As with the payment popup,
        // opening fails and the error popup 2003 is what remains on screen.
        MirelViewParam incomplete;
        incomplete.AddParam(100011, "EUR");
        EXPECT_NE(Manager().OpenPopup(2002, &incomplete), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2003);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheSharePopupAsksAboutTheNetwork)
{
    // The network key is compared with its case: "facebook" is named in the question, while
    // "Facebook" is not recognised and leaves the name out, yet the popup still opens and its
    // buttons return the usual values.
    struct Case { const char* network; const char* question; const char* press; int value; };
    const std::vector<Case> cases = {
        {"twitter", "Share Trail Map on Twitter?", "Yes", 7022},
        {"facebook", "Share Trail Map on Facebook?", "No", 7023},
        {"Facebook", "Share Trail Map on ?", "Yes", 7022},
    };
    const std::string posted = "A long text to be posted, which takes more than one line of the popup.";
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.network);
            MirelViewParam p;
            p.AddParam(100059, posted.c_str());
            p.AddParam(100060, c.network);
            p.AddParam(100004, "Trail Map");
            ASSERT_EQ(Manager().OpenPopup(2005, &p), E_SUCCESS);
            EXPECT_TRUE(Shows(c.question));
            // A long text grows its label; the buttons follow it.
            int expected = 34 + LabelHeight(368, String(c.question)) + 34 + LabelHeight(368, String(posted.c_str()));
            // Both labels are measured at a width of 368 and each has 34 pixels above it. If the
            // question needed 50 and the posted text 100, the buttons would start at 34 + 50 + 34
            // + 100 = 218.
            EXPECT_EQ(Find("Yes")->GetBounds().y, expected);
            // Below the top of the buttons come 90 pixels and then 88, the same 88 that ends the
            // height sums of the payment, gender and scrollable popups. With the buttons at 218
            // the content would be 396 high.
            EXPECT_EQ(Popup().ContentSize().height, expected + 90 + 88);
            EXPECT_EQ(PressPopupButton(2005, c.press), c.value);
        }
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheStoreNoticeStoresNeverShowAgain)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Cleared first, so that a value left from earlier cannot satisfy the last check of this
        // test.
        Config().SetDoNotShowNorwendAppsNoti(false, false);
        ASSERT_EQ(Manager().OpenPopup(2011), E_SUCCESS);
        EXPECT_EQ(Popup().GetTitleText(), String("Information"));
        Qel::Ui::UiDriver driver;
        // The tick has to come before "Confirm": the press ends the popup, and the setting is read
        // back only after that.
        ASSERT_EQ(driver.Tap(*Find("Do not show again")), E_SUCCESS);
        EXPECT_EQ(PressPopupButton(2011, "Confirm"), 7043);
        EXPECT_TRUE(Config().GetDoNotShowNorwendAppsNoti());
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, AServerNoticeTurnsItsButtonsActionsIntoReturnValues)
{
    // The numbers first and second are the actions sent for the two buttons under 100084 and
    // 100085; "OK" answers with the first, "Cancel" with the second. For a notice of type 3,
    // "Cancel" with action 4 must return 7047. The layout goes to 100083, and tick says whether
    // the check box is tapped before the press.
    struct Case { int type; int layout; int first; int second; const char* press; bool tick; int value; };
    const std::vector<Case> cases = {
        {3, 2, 6, 1, "OK", true, 7046},       // a page without address: no browser
        {3, 2, 1, 4, "Cancel", false, 7047},
        {2, 1, 3, 0, "OK", false, 7045},
        {2, 1, 2, 0, "OK", false, 7046},
        {2, 2, 1, 9, "Cancel", false, 7000},  // unknown action: unchanged
        {1, 2, 2, 4, "OK", false, 7048},
        {1, 2, 2, 4, "Cancel", false, 7049},
        {4, 1, 5, 0, "OK", true, 7047},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.type) + " " + c.press);
            // Written anew in each round, because closing a notice can change the stored set.
            // Entries are separated by "|", each one a flag, a semicolon and a notice id.
            Config().SetNotificationPopupShowSet(String("1;A|0;B|1;C"), false);
            MirelViewParam p;
            p.AddParam(100078, "N1");
            p.AddParam(100079, c.type);
            p.AddParam(100080, "Notice");
            p.AddParam(100081, "The store is closed tonight.");
            p.AddParam(100083, c.layout);
            p.AddParam(100084, c.first);
            p.AddParam(100085, c.second);
            ASSERT_EQ(Manager().OpenPopup(2012, &p), E_SUCCESS);
            EXPECT_EQ(Popup().GetTitleText(), String("Notice"));
            EXPECT_TRUE(Shows("The store is closed tonight."));
            Qel::Ui::Control* check = Find("Do not show again");
            // The check box is expected for types 3 and 4 alone. Rows with tick set must therefore
            // have one of these types, or the tap below would dereference null.
            EXPECT_EQ(check != nullptr, c.type == 3 || c.type == 4);
            if (c.tick) ASSERT_EQ(Qel::Ui::UiDriver().Tap(*check), E_SUCCESS);
            // The manager reacts to the value at once; 7045 would end the run.
            if (c.value == 7045) {
                // The cast is unchecked and relies on id 2012 being built as this class. The
                // action is handed straight to the popup, and the value is read from the manager
                // in the next statement.
                auto* popup = static_cast<MirelNotificationPopup*>(&Popup());
                popup->HandleButtonAction(5004);
                EXPECT_EQ(Manager().LastClosedPopupValue(), 7045);
                break;
            }
            EXPECT_EQ(PressPopupButton(2012, c.press), c.value);
            // Types 3 and 4 write their slot; the third stored token had become slot 2.
            const char* set = c.type == 3 ? (c.tick ? "1;N1|1;C" : "0;N1|1;C")
                            : c.type == 4 ? "1;A|1;N1" : "1;A|0;B|1;C";
            // Traced for type 3 with the box ticked: "1;A|0;B|1;C" becomes "1;N1|1;C". The first
            // entry is replaced by the notice's id with flag 1, B is gone and C stands second.
            // Without the tick the flag is 0.
            EXPECT_EQ(Config().GetNotificationPopupShowSet(), String(set));
        }
        // An empty stored set: the other slot is written as "0;0".
        Config().SetNotificationPopupShowSet(String(), false);
        MirelViewParam p;
        p.AddParam(100078, "N2");
        p.AddParam(100079, 4);
        p.AddParam(100083, 1);
        ASSERT_EQ(Manager().OpenPopup(2012, &p), E_SUCCESS);
        // No action was sent for the button, and the press gives 7000, the value the table also
        // expects for an action the popup does not know.
        EXPECT_EQ(PressPopupButton(2012, "OK"), 7000);
        // Type 4 writes the second entry, here with flag 0 because the box was not ticked.
        EXPECT_EQ(Config().GetNotificationPopupShowSet(), String("0;0|0;N2"));
    }), E_SUCCESS);
}

// Needs no running store, since ImageBounds is called on the class with plain sizes and an
// available width.
TEST(MirelNotificationPopupTest, ImagesAreShownInTheirRoom)
{
    // The expected x centres the picture in 368, which is 20 less than the 388 passed in: (368 -
    // 300) / 2 = 34, (368 - 348) / 2 = 10 and (368 - 50) / 2 = 159. A picture of 100 by 400 is
    // halved to 50 by 200, the greatest height in the table.
    struct Case { int w, h; Rectangle bounds; };
    for (const Case& c : {Case{300, 150, Rectangle(34, 25, 300, 150)}, Case{600, 150, Rectangle(10, 52, 348, 97)},
                          Case{100, 400, Rectangle(159, 10, 50, 200)}})
        EXPECT_EQ(MirelNotificationPopup::ImageBounds(c.w, c.h, 388), c.bounds) << c.w << "x" << c.h;
}

TEST_F(MirelShellTest, TheSortPopupChecksTheCurrentOrderAndReturnsTheChosenOne)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Qel::Ui::UiDriver driver;
        MirelViewParam four;
        // 100097 carries the current order, and it is the one key this popup cannot do without.
        four.AddParam(100097, 2);
        ASSERT_EQ(Manager().OpenPopup(2016, &four), E_SUCCESS);
        auto* sort = static_cast<MirelSortbyPopup*>(&Popup());
        EXPECT_EQ(sort->ContentSize(), Qel::Graphics::Dimension(458, 618));
        EXPECT_EQ(sort->GetTitleText(), String("Sort by"));
        ASSERT_EQ(sort->List()->GetItemCount(), 4);
        EXPECT_TRUE(sort->List()->IsItemChecked(2));
        EXPECT_EQ(sort->List()->GetRowText(1), String("Price: low to high"));
        // Choosing a row is already the answer: the popup closes itself and leaves its value with
        // the manager. The pointer in sort is stale from here on and is fetched again after the
        // next opening.
        ASSERT_EQ(driver.ChooseListItem(*sort->List(), 0), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7051);

        MirelViewParam three;
        three.AddParam(100097, 3);
        three.AddParam(100104, true);
        ASSERT_EQ(Manager().OpenPopup(2016, &three), E_SUCCESS);
        sort = static_cast<MirelSortbyPopup*>(&Popup());
        // One row fewer makes the popup 100 pixels lower, 518 instead of 618.
        EXPECT_EQ(sort->ContentSize(), Qel::Graphics::Dimension(458, 518));
        ASSERT_EQ(sort->List()->GetItemCount(), 3);
        // The order value is not the row number here. With 100104 set, the entry 6001 is left out,
        // so order 3 moves up from row 3 to row 2.
        EXPECT_TRUE(sort->List()->IsItemChecked(2));
        const int ids[] = {6000, 6002, 6003};
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(sort->List()->GetRowItem(row, true)->HasElement(ids[row])) << row;
        EXPECT_EQ(PressPopupButton(2016, "Cancel"), -1);

        // Without the current order the popup does not open.
        EXPECT_NE(Manager().OpenPopup(2016), E_SUCCESS);
        // Unlike the payment and direct-bill popups, a failed opening leaves no error popup
        // behind.
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheGenderPopupEnablesOkOnceARowIsChosen)
{
    // A marked of -1 leaves key 100098 out, so no row is preselected. The taps are made in the
    // order given and the last one decides: {0, 1} returns 7057, the value of row 1.
    struct Case { int marked; std::vector<int> taps; const char* press; int value; };
    const std::vector<Case> cases = {
        {-1, {1}, "OK", 7057},
        {-1, {0, 1}, "OK", 7057},
        {-1, {0}, "OK", 7056},
        {-1, {0}, "Cancel", -1},
        {1, {}, "Cancel", -1},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Qel::Ui::UiDriver driver;
        String info = MirelViewUtil::LocalizedString("IDS_DELMA_POP_GENDER_INFORMATION_REQUIRED_FOR_RELEVANT_RECOMMENDATIONS");
        for (const Case& c : cases) {
            MirelViewParam p;
            if (c.marked >= 0) p.AddParam(100098, c.marked);
            ASSERT_EQ(Manager().OpenPopup(2017, &p), E_SUCCESS);
            auto* gender = static_cast<MirelGenderSelectPopup*>(&Popup());
            // Only the height of the information text depends on the font. Were it 80, the sum
            // would be 10 + 80 + 34 + 210 + 70 + 88 = 492.
            EXPECT_EQ(gender->ContentSize(), Qel::Graphics::Dimension(406, 10 + TextHeight(368, info) + 34 + 210 + 70 + 88));
            EXPECT_EQ(gender->GetTitleText(), String("Select gender"));
            if (c.marked >= 0) EXPECT_TRUE(gender->List()->IsItemChecked(c.marked));
            Qel::Ui::Control* ok = Find("OK");
            ASSERT_NE(ok, nullptr);
            // Holds for a preselected row too: the mark alone does not enable "OK", it takes a tap
            // in the list.
            EXPECT_FALSE(ok->IsEnabled());
            for (int row : c.taps) ASSERT_EQ(driver.ChooseListItem(*gender->List(), row), E_SUCCESS);
            // The popup stays open after a choice, in contrast to the sort popup, so the pointer
            // to the button can still be used here.
            EXPECT_EQ(ok->IsEnabled(), !c.taps.empty());
            EXPECT_EQ(PressPopupButton(2017, c.press), c.value);
        }
    }), E_SUCCESS);
}

namespace {

// A popup whose scroll panel holds one label.
class OneLabelScrollPopup : public MirelScrollablePopupBase {
public:
    // Called while Create builds the popup, once the panel exists. The result of AddControl is
    // passed on, so a label that could not be added is reported to the caller.
    MIResult CreateScrollPanelDetail() override
    {
        auto* label = new Qel::Ui::Controls::Label();
        // At 600 the label is twice as high as the 300-pixel panel, so the content really goes
        // beyond what is visible.
        label->Construct(Rectangle(0, 0, 300, 600), String("A long text"));
        return ScrollPanel()->AddControl(*label);
    }
};

}  // namespace

TEST_F(MirelShellTest, AScrollablePopupHoldsItsContentInAScrollPanel)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Made on the stack and created directly, without the view manager, so it has no popup id
        // and is never the current popup.
        OneLabelScrollPopup popup;
        ASSERT_EQ(popup.Create(), E_SUCCESS);
        ASSERT_NE(popup.ScrollPanel(), nullptr);
        EXPECT_EQ(popup.ScrollPanel()->GetBounds(), Rectangle(10, 10, 368, 300));
        // The 310 is the panel's 300 plus 10, which makes 408 in all.
        EXPECT_EQ(popup.ContentSize(), Qel::Graphics::Dimension(406, 10 + 310 + 88));
        EXPECT_EQ(popup.ScrollPanel()->GetControlCount(), 1);
        ASSERT_EQ(popup.CleanControls(), E_SUCCESS);
        // Cleaning empties the panel but keeps the panel itself, which is why it can still be
        // asked for its count.
        EXPECT_EQ(popup.ScrollPanel()->GetControlCount(), 0);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, AServerNoticeShowsItsPictureWhenItArrives)
{
    // Opened as binary and read through stream buffer iterators, which skip no white space, so the
    // server hands out the file's exact bytes.
    std::ifstream in(std::string(MIREL_UI_RESOURCES) + "/big_rating_on.png", std::ios::binary);
    server.SetImage("notice.png", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam p;
        p.AddParam(100079, 2);
        // The last part of the path must match the name given to SetImage, or the picture never
        // arrives and the wait below fails.
        p.AddParam(100082, server.Url("/img/notice.png").c_str());
        p.AddParam(100083, 1);
        ASSERT_EQ(Manager().OpenPopup(2012, &p), E_SUCCESS);
        // The picture's room comes first; OK follows it.
        EXPECT_EQ(Find("OK")->GetBounds().y, 10 + 240);
        Qel::Ui::Control* picture = nullptr;
        // The picture comes in after the popup is open, so the event loop has to run in between.
        // It is recognised as a button without text among the first three buttons; once found, the
        // pointer is kept and the search stops.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (int i = 0; i < 3 && picture == nullptr; ++i) {
                Qel::Ui::Control* button = Qel::Ui::UiDriver().FindByType("Button", i);
                if (button != nullptr && button->GetDisplayText().IsEmpty()) picture = button;
            }
            return picture != nullptr;
        }));
        EXPECT_EQ(picture->GetBounds().width > 0, true);
        EXPECT_LE(picture->GetBounds().height, 200);
        EXPECT_EQ(PressPopupButton(2012, "OK"), 7000);
    }), E_SUCCESS);
}
