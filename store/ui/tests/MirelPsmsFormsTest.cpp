// The premium-SMS forms through the UI driver: what each shows, how the
// user leaves it and the return value the form below receives; the code
// field's digit keypad, typed on in both orientations.

#include "forms/MirelPsmsForms.h"

#include <map>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// The form below the one under test: records what closed over it.
class LowerForm : public MirelFormBase {
public:
    // Appends the closed form's id together with its return value, so the newest entry is at the
    // back, where ClosedWith looks.
    void OnUpperFormClosed(int formId, int value) override { closed.push_back({formId, value}); }
    std::vector<std::pair<int, int>> closed;
};

class PsmsFormsTest : public MirelShellTest {
protected:
    // Stacks `formId` with the texts over a recording form; the recorder.
    static LowerForm* Open(int formId, const std::vector<std::pair<int, std::string>>& texts)
    {
        // The pointer is handed to StackTestForm and not deleted here. Callers may use it while
        // the form is still stacked, so not after a RemoveForm has taken it off.
        auto* lower = new LowerForm();
        if (IsFailed(StackTestForm(lower))) return nullptr;
        MirelViewParam params;
        // The first member of each pair is the parameter id and the second its text, so a test
        // sets what a form shows through this list alone.
        for (const auto& t : texts) params.AddParam(t.first, String(t.second.c_str()));
        if (IsFailed(Manager().StackForm(formId, &params)) || !WaitForTopForm(formId)) return nullptr;
        return lower;
    }
    // Asks the current form anew on each call, so the result belongs to whichever form is on top
    // at that moment and should not be kept across a form change.
    static Qel::Ui::Controls::Footer* FooterOfTop() { return Manager().CurrentForm()->GetFooter(); }
    // Waits for the first recorded closing, then compares the latest one. An entry left from an
    // earlier form would end the wait at once, so the recorder must be new or cleared. If nothing
    // closes, the && stops before back() is called on an empty vector.
    static bool ClosedWith(LowerForm& lower, int formId, int value)
    {
        return qeltest::RunLoopUntil([&] { return !lower.closed.empty(); }) &&
               lower.closed.back() == std::make_pair(formId, value);
    }
};

// The two texts that the forms here have in common. Each test copies the list and adds the
// parameter its own form needs: 100105 for the terms, 100101 for the charge, 100050 for the code.
const std::vector<std::pair<int, std::string>> kShown = {{100004, "Lantern Keeper"}, {100010, "EUR 2.00"}};

}  // namespace

TEST_F(PsmsFormsTest, TermsGoOnOnlyOnceAgreedAndBackAbandons)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto texts = kShown;
        texts.push_back({100105, "Quill Pay terms: 2.00 per purchase."});
        LowerForm* lower = Open(1057, texts);
        ASSERT_NE(lower, nullptr);
        EXPECT_TRUE(Shows("Lantern Keeper"));
        EXPECT_TRUE(Shows("EUR 2.00"));
        EXPECT_TRUE(Shows("Quill Pay terms"));
        Qel::Ui::UiDriver driver;
        EXPECT_FALSE(FooterOfTop()->IsItemEnabled(0));
        // The driver reports success even though the item is disabled, so its result proves
        // nothing here. That the form is still on top does.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_EQ(TopFormId(), 1057);  // disabled: nothing happens
        auto* terms = dynamic_cast<MirelPsmsTermsForm*>(Manager().CurrentForm());
        ASSERT_NE(terms, nullptr);
        Qel::Ui::Controls::CheckButton* agree = terms->AgreeBox();
        ASSERT_NE(agree, nullptr);
        ASSERT_EQ(driver.Tap(*agree), E_SUCCESS);
        EXPECT_TRUE(FooterOfTop()->IsItemEnabled(0));
        // The second tap takes the agreement back and must disable the item again, so the state
        // follows the box and is not merely switched on once. The third tap agrees again for the
        // way out.
        ASSERT_EQ(driver.Tap(*agree), E_SUCCESS);
        EXPECT_FALSE(FooterOfTop()->IsItemEnabled(0));
        ASSERT_EQ(driver.Tap(*agree), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(ClosedWith(*lower, 1057, 7072));
        lower->closed.clear();
        // Stacks the form a second time over a new recorder. The pointer is not kept, because
        // leaving by the back key is judged by the top form alone.
        ASSERT_NE(Open(1057, texts), nullptr);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return TopFormId() != 1057; }));
    }), E_SUCCESS);
}

TEST_F(PsmsFormsTest, PaymentInformationPurchasesOrCancels)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto texts = kShown;
        texts.push_back({100101, "2.00 will be charged to your phone bill."});
        // Pairs of a footer item and the value the form below must receive: item 0 gives 7071 and
        // item 1 gives 7000.
        for (const auto& c : std::vector<std::pair<int, int>>{{0, 7071}, {1, 7000}}) {
            LowerForm* lower = Open(1058, texts);
            ASSERT_NE(lower, nullptr);
            EXPECT_TRUE(Shows("charged to your phone bill"));
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(c.first), E_SUCCESS);
            EXPECT_TRUE(ClosedWith(*lower, 1058, c.second)) << c.first;
            // The payment form has closed itself by now, so this removes the recorder below it and
            // brings back form 1003 for the next round.
            Manager().RemoveForm(false);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(PsmsFormsTest, TheCodeMustBeTypedExactlyAndStaysForCorrection)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto texts = kShown;
        texts.push_back({100050, "4821"});
        LowerForm* lower = Open(1038, texts);
        ASSERT_NE(lower, nullptr);
        auto* form = dynamic_cast<MirelPsmsPasswordForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->CodeField(), nullptr);
        EXPECT_TRUE(form->CodeField()->IsPassword());
        // Nothing has been typed yet and the field hides its text, so the code found here is the
        // one the form shows for copying.
        EXPECT_TRUE(Shows("4821"));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_ENTER_NUMBERS_ABOVE_TO_BUY")));
        Qel::Ui::UiDriver driver;
        // The same four digits with the last two swapped. A check of length or of digits alone
        // would let 4812 through; comparing it with 4821 does not.
        ASSERT_EQ(driver.Type(*form->CodeField(), String("4812")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_INVALID_PASSWORD")));
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        // After the error popup the form is still open and keeps the wrong code, so the user can
        // correct it instead of starting over.
        EXPECT_EQ(TopFormId(), 1038);
        EXPECT_EQ(form->CodeField()->GetText().ToUtf8(), "4812");
        // Sets the whole text at once, so the right code replaces 4812 instead of being typed
        // after it.
        ASSERT_EQ(form->CodeField()->SetText(String("4821")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(ClosedWith(*lower, 1038, 7017));
    }), E_SUCCESS);
}

TEST_F(PsmsFormsTest, TheCodeIsTypedOnTheDigitKeypadInBothOrientations)
{
    using namespace Qel::Ui;
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto texts = kShown;
        texts.push_back({100050, "4821"});
        UiDriver driver;
        for (OrientationStatus turn : {ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE}) {
            // Adds the orientation to each failure message of this round, since both rounds run
            // the same lines.
            SCOPED_TRACE(turn);
            LowerForm* lower = Open(1038, texts);
            ASSERT_NE(lower, nullptr);
            // Turns the screen while the form is already open, so in the landscape round the open
            // form itself has to cope with the change.
            ASSERT_EQ(driver.Rotate(turn), E_SUCCESS);
            auto* form = dynamic_cast<MirelPsmsPasswordForm*>(Manager().CurrentForm());
            ASSERT_NE(form, nullptr);
            Qel::Ui::Controls::EditField* field = form->CodeField();
            ASSERT_EQ(driver.Tap(*field), E_SUCCESS);
            ASSERT_TRUE(field->IsKeypadOpen());
            EXPECT_EQ(field->GetKeypadLayout(), Qel::Ui::Controls::KEYPAD_LAYOUT_DIGITS);
            // The keys as the report sees them: the digits, all readable.
            std::map<std::string, Qel::Graphics::Rectangle> keys;
            // The report covers texts outside the keypad too, so entries are kept by the last part
            // of their path. The length is tested first because size() is unsigned: for a path
            // shorter than seven characters, size() - 7 would wrap round to a huge number.
            for (const TextFinding& f : driver.TextReport()) {
                const std::string& path = f.path;
                if (path.size() < 7 || path.compare(path.size() - 7, 7, "/keypad") != 0) continue;
                keys[f.text.ToUtf8()] = f.box;
                EXPECT_TRUE(f.IsReadable()) << f.ToLine();
            }
            for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) EXPECT_EQ(keys.count(key), 1u) << key;
            // A letter key would mean that the full keyboard had opened instead of the digits.
            EXPECT_EQ(keys.count("q"), 0u);
            const std::string confirm = Text("IDS_DELMA_SK3_CONFIRM");
            // Must hold before keys[confirm] is read below: the map's [] would add an empty box
            // for a missing text, and the tap would land at the origin.
            ASSERT_EQ(keys.count(confirm), 1u);
            for (const char* digit : {"4", "8", "2", "1"}) {
                const Qel::Graphics::Rectangle& k = keys[digit];
                ASSERT_EQ(driver.Tap(Qel::Graphics::Point(k.x + k.width / 2, k.y + k.height / 2)), E_SUCCESS);
            }
            EXPECT_EQ(field->GetText().ToUtf8(), "4821");
            const Qel::Graphics::Rectangle& c = keys[confirm];
            ASSERT_EQ(driver.Tap(Qel::Graphics::Point(c.x + c.width / 2, c.y + c.height / 2)), E_SUCCESS);
            // The confirm key alone sends the code: no footer item is tapped in this test, yet the
            // form closes with 7017.
            EXPECT_TRUE(ClosedWith(*lower, 1038, 7017));
            // Goes back to portrait before the forms are removed, so the landscape round does not
            // leave its orientation to what runs next.
            ASSERT_EQ(driver.Rotate(ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
            Manager().RemoveForm(false);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}
