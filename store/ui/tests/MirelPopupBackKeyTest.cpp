// The hardware back key on every popup of the store (the form tour's
// popups, MirelTourStops.h), each opened over a form of the test's own that
// notes what its popups tell it: closed once by the key and once by its
// declining button (a question's No, a choice's Cancel, a message's OK),
// the popup is gone both times and the opener is told the same popup and
// return value. A server notice without buttons is dismissed, the opener
// told what the same notice's OK tells it. The wait popup ends its wait as
// its stop-waiting rule says; the web purchase's progress, which has no
// button and which its helper closes, stays. The item and calendar pickers'
// lists close with nothing chosen.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/MirelShellTestSupport.h"
#include "tests/MirelTourStops.h"

#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelNoticePopups.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCalendarPicker.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A form that only notes the popups closed over it (and the pickers'
// choices), doing nothing with them.
class OpenerForm : public MirelFormBase, public IMirelItemPickerEventListener {
public:
    OpenerForm() { formStyle_ = 0x3002; }
    MIResult Load() override { return E_SUCCESS; }
    MIResult Create() override
    {
        if (IsFailed(MirelFormBase::Create())) return E_FAILURE;
        Qel::Graphics::Rectangle pick(20, 200, 440, 0);
        picker = new MirelItemPicker();
        if (IsFailed(picker->Construct(pick, String("Notify me"), String("Choose")))) return E_FAILURE;
        picker->SetEventListener(this);
        if (IsFailed(AddControl(*picker))) return E_FAILURE;
        Qel::Graphics::Rectangle date(20, 400, 440, 0);
        calendar = new MirelCalendarPicker();
        if (IsFailed(calendar->Construct(date, 7, String("Birthday")))) return E_FAILURE;
        return AddControl(*calendar);
    }
    void OnPopupClosed(int popupId, int returnValue) override { heard.emplace_back(popupId, returnValue); }
    void OnItemChanged(const Qel::Ui::Control&, int index) override { chosen.push_back(index); }

    std::vector<std::pair<int, int>> heard;
    std::vector<int> chosen;
    MirelItemPicker* picker = nullptr;
    MirelCalendarPicker* calendar = nullptr;
};

// The text of each popup's declining button as the user reads it, by the
// tour's row; the rows without a button are not listed.
const std::map<std::string, std::string> kDeclining = {
    {"the payment choice", "Cancel"},
    {"the operator bill", "No"},
    {"the error popup", "OK"},
    {"the incomplete sign-out", "OK"},
    {"the sharing choice", "No"},
    {"the card skip question", "No"},
    {"a yes-no question", "No"},
    {"the card removal question", "No"},
    {"the wish-list question", "No"},
    {"the premium-SMS notice", "No"},
    {"the store notice", "Confirm"},
    {"a notification", "Cancel"},
    {"the rental confirmation", "No"},
    {"the sign-in question", "No"},
    {"the sort order", "Cancel"},
    {"the gender choice", "Cancel"},
    {"the install place", "No"},
    {"the age warning", "No"},
    {"the debit-card registration question", "No"},
    {"the debit-card removal question", "No"},
    {"the web purchase notice", "OK"},
    {"the operator choice", "Cancel"},
};

// The tour's row of that name, or null.
const mireltour::Opening* Row(const std::string& name)
{
    for (const mireltour::Opening& row : mireltour::Popups())
        if (name == row.name) return &row;
    return nullptr;
}

// The shown button of the popup with the action id, or null.
Qel::Ui::Controls::Button* ButtonWithAction(MirelPopupBase& popup, int action)
{
    std::vector<Qel::Ui::Control*> controls{&popup};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(controls[i]);
        if (button != nullptr && button->GetActionId() == action && button->IsVisible()) return button;
        controls[i]->CollectChildren(controls);
    }
    return nullptr;
}

class MirelPopupBackKeyTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        UseDemoStore();
    }

    // Opens the row's popup over the opener: the popup, null when it did not open.
    MirelPopupBase* Open(const mireltour::Opening& row)
    {
        MirelViewParam params = mireltour::ParamsOf(row, [this](const std::string& path) { return server.Url(path); });
        EXPECT_EQ(Manager().OpenPopup(row.id, &params), E_SUCCESS);
        if (!WaitForPopup(row.id)) return nullptr;
        if (row.waitFor) EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Shows(row.waitFor); })) << row.waitFor;
        return Manager().CurrentPopup();
    }
};

TEST_F(MirelPopupBackKeyTest, ClosesEachPopupAsItsDecliningButton)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* opener = new OpenerForm();
        ASSERT_EQ(StackTestForm(opener), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        std::size_t rows = 0;
        for (const mireltour::Opening& row : mireltour::Popups()) {
            auto declining = kDeclining.find(row.name);
            if (declining == kDeclining.end()) continue;
            ++rows;
            SCOPED_TRACE(row.name);
            std::vector<std::pair<int, int>> told;
            for (bool byKey : {true, false}) {
                SCOPED_TRACE(byKey ? "the back key" : declining->second);
                opener->heard.clear();
                MirelPopupBase* popup = Open(row);
                ASSERT_NE(popup, nullptr);
                Qel::Ui::Controls::Button* button = ButtonWithAction(*popup, popup->BackKeyAction());
                ASSERT_NE(button, nullptr) << "no button for the back key:\n" << driver.DumpTree();
                EXPECT_EQ(button->GetText().ToUtf8(), declining->second);
                ASSERT_EQ(byKey ? driver.PressBack() : driver.Tap(*button), E_SUCCESS);
                EXPECT_EQ(Manager().CurrentPopup(), nullptr) << "the popup stayed up";
                ASSERT_EQ(opener->heard.size(), 1u);
                EXPECT_EQ(opener->heard[0].first, row.id);
                told.push_back(opener->heard[0]);
                EXPECT_EQ(TopFormId(), TEST_FORM_ID);
            }
            EXPECT_EQ(told[0], told[1]);
        }
        EXPECT_EQ(rows, kDeclining.size());
    }), E_SUCCESS);
}

TEST_F(MirelPopupBackKeyTest, TheWaitEndsAndTheWebPurchaseProgressStays)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* opener = new OpenerForm();
        ASSERT_EQ(StackTestForm(opener), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        for (const mireltour::Opening& row : mireltour::Popups()) {
            if (row.id != 2000 && row.id != 2023) continue;
            SCOPED_TRACE(row.name);
            opener->heard.clear();
            ASSERT_NE(Open(row), nullptr);
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            if (row.id == 2000) {
                // Nothing waits: the popup goes, with nothing to tell.
                EXPECT_EQ(Manager().CurrentPopup(), nullptr);
                EXPECT_EQ(opener->heard, (std::vector<std::pair<int, int>>{{2000, MIREL_RETURN_DEFAULT}}));
            } else {
                EXPECT_EQ(CurrentPopupId(), 2023);
                EXPECT_TRUE(opener->heard.empty());
                ASSERT_EQ(Manager().ClosePopup(2023), E_SUCCESS);
            }
            EXPECT_EQ(TopFormId(), TEST_FORM_ID);
        }
    }), E_SUCCESS);
}

TEST_F(MirelPopupBackKeyTest, ANoticeWithoutButtonsIsDismissedAsTheSameNoticesOk)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* opener = new OpenerForm();
        ASSERT_EQ(StackTestForm(opener), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        const mireltour::Opening* notice = Row("a notification without buttons");
        ASSERT_NE(notice, nullptr);
        mireltour::Opening withOk = *notice;
        for (auto& number : withOk.numbers)
            if (number.first == 100083) number.second = 1;   // the OK alone
        std::vector<std::pair<int, int>> told[2];
        for (bool byKey : {true, false}) {
            SCOPED_TRACE(byKey ? "the back key" : "the same notice's OK");
            opener->heard.clear();
            MirelPopupBase* popup = Open(byKey ? *notice : withOk);
            ASSERT_NE(popup, nullptr);
            Qel::Ui::Controls::Button* ok = ButtonWithAction(*popup, MirelNotificationPopup::ACTION_FIRST);
            if (byKey) {
                EXPECT_EQ(ok, nullptr) << "a button shows:\n" << driver.DumpTree();
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            } else {
                ASSERT_NE(ok, nullptr) << driver.DumpTree();
                ASSERT_EQ(driver.Tap(*ok), E_SUCCESS);
            }
            EXPECT_EQ(Manager().CurrentPopup(), nullptr) << "the notice stayed up";
            told[byKey] = opener->heard;
            EXPECT_EQ(TopFormId(), TEST_FORM_ID);
        }
        EXPECT_EQ(told[true], told[false]);
        EXPECT_EQ(told[true].size(), 1u);
    }), E_SUCCESS);
}

TEST_F(MirelPopupBackKeyTest, ThePickersListsCloseWithNothingChosen)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* opener = new OpenerForm();
        ASSERT_EQ(StackTestForm(opener), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        Qel::Base::Collection::ArrayListT<MIString> items;
        items.Construct();
        for (const char* text : {"Always", "On Wi-Fi", "Never"}) items.Add(String(text));
        opener->picker->SetItemList(&items);
        ASSERT_EQ(opener->picker->OpenPopup(), E_SUCCESS);
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_EQ(opener->picker->CurrentPopup(), nullptr);
        EXPECT_EQ(opener->picker->SelectedItemString(), String("Always"));
        EXPECT_TRUE(opener->chosen.empty());

        const int day = opener->calendar->Day(), month = opener->calendar->Month(), year = opener->calendar->Year();
        for (int list : {MIREL_PICKER_LIST_DAY, MIREL_PICKER_LIST_MONTH, MIREL_PICKER_LIST_YEAR}) {
            SCOPED_TRACE(list);
            ASSERT_EQ(opener->calendar->OpenPopup(list), E_SUCCESS);
            ASSERT_TRUE(opener->calendar->GetPopup() && opener->calendar->GetPopup()->GetShowState());
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_EQ(opener->calendar->GetPopup(), nullptr);
            EXPECT_EQ(opener->calendar->Day(), day);
            EXPECT_EQ(opener->calendar->Month(), month);
            EXPECT_EQ(opener->calendar->Year(), year);
        }
        EXPECT_EQ(TopFormId(), TEST_FORM_ID);
    }), E_SUCCESS);
}

}  // namespace
