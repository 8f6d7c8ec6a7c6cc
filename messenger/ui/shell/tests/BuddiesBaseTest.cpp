// The buddies area's headers and footers and the calls and messages it
// starts through the phone's applications.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuddiesBase.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

namespace {

// Notes each action before BuddiesBase handles it, so a test can check which actions the form
// heard, how often and in what order.
class BuddiesForm : public BuddiesBase {
public:
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        actions.push_back(actionId);
        BuddiesBase::OnActionPerformed(source, actionId);
    }
    std::vector<int> actions;
};

// Gives each test a root with the application's resources and a table whose texts are their own
// keys. Tests build their forms through OnForm; Button and Items turn a header or footer into one
// string, which is compared with a row of expected values.
class BuddiesBaseTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // Copied before any form exists, because the header rows expect buttons with icons.
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        // Each text is its key, so that the tables read as the keys.
        for (const char* key :
             {"IDS_BUDDY_BUDDIES", "IDS_COMMON_GROUPCHAT", "IDS_CAHTLIST_MORE_BTN_BROAD_CHAT", "IDS_BUDDY_BLOCK",
              "IDS_COMMON_ADD_BUDDY", "IDS_CAHTVIEW_OPTION_BTN_INVITE_BUDDY", "IDS_BUDDY_HIDE", "IDS_BUDDY_EDIT_GROUP",
              "IDS_BUDDY_DELETE_GROUP", "IDS_BUDDY_CREATE_GROUP", "IDS_BUDDY_RENAME_GROUP", "IDS_COMMON_SK_CANCEL",
              "IDS_BUDDY_INVITE", "IDS_COMMON_ADD", "IDS_COMMON_CREATE", "IDS_COMMON_DELETE", "IDS_COMMON_SAVE",
              "IDS_COMMON_RENAME", "IDS_PARLO_SK3_ADDBUDDY", "IDS_COMMON_REMOVE"})
            StringTable::ms_this.SetString(key, key);
    }
    void TearDown() override {
        // The table is one static object, so these keys would otherwise remain for the next test
        // in the same process.
        StringTable::ms_this.Clear();
        HostRootTest::TearDown();
    }
    // Runs the body on the main loop with a new form that is already the frame's current one. A
    // failed Construct leaves only the inner lambda: the failure is recorded and the body is
    // skipped, but the calling test goes on.
    void OnForm(const std::function<void(BuddiesForm&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                      auto* form = new BuddiesForm();
                      ASSERT_EQ(form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER),
                                E_SUCCESS);
                      frame->AddControl(*form);
                      frame->SetCurrentForm(*form);
                      body(*form);
                  }),
                  E_SUCCESS);
    }
    // Gives "-" for no button, else the action id and whether both the normal and the pressed icon
    // are there: "200 icons". One missing icon is enough for "no icons".
    static std::string Button(const Header& header, ButtonPosition position) {
        const ButtonItem* b = header.GetButtonItem(position);
        if (b == nullptr) return "-";
        bool icons = b->GetIcon(BUTTON_ITEM_STATUS_NORMAL) && b->GetIcon(BUTTON_ITEM_STATUS_PRESSED);
        return std::to_string(b->GetActionId()) + (icons ? " icons" : " no icons");
    }
    // Writes each item as text, "#", action id and a blank, so the expected strings end in a blank
    // too; a footer without items gives an empty string.
    static std::string Items(const Footer& footer) {
        std::string out;
        for (int i = 0; i < footer.GetItemCount(); ++i)
            out += footer.GetItemText(i).ToUtf8() + "#" + std::to_string(footer.GetItemActionId(i)) + " ";
        return out;
    }
};

// Checks title, buttons and colour for each style. Styles 15 to 17 show the caller's title, the
// other known ones a fixed text, and 3 and 19 have to leave the header without title or buttons.
TEST_F(BuddiesBaseTest, HeaderStyles) {
    struct Case {
        int style;
        const char* title, *left, *right;
    } cases[] = {
        {2, "IDS_BUDDY_BUDDIES", "200 icons", "201 icons"},
        {4, "IDS_COMMON_GROUPCHAT", "-", "-"},
        {5, "IDS_CAHTLIST_MORE_BTN_BROAD_CHAT", "-", "-"},
        {6, "IDS_BUDDY_BLOCK", "-", "-"},
        {7, "IDS_COMMON_ADD_BUDDY", "-", "-"},
        {8, "IDS_CAHTVIEW_OPTION_BTN_INVITE_BUDDY", "-", "-"},
        {9, "IDS_BUDDY_HIDE", "-", "-"},
        {10, "IDS_BUDDY_BUDDIES", "-", "201 icons"},
        {11, "IDS_BUDDY_EDIT_GROUP", "-", "-"},
        {12, "IDS_BUDDY_DELETE_GROUP", "-", "-"},
        {13, "IDS_BUDDY_CREATE_GROUP", "-", "-"},
        {14, "IDS_BUDDY_RENAME_GROUP", "-", "-"},
        {15, "Caller", "-", "-"},
        {16, "Caller", "-", "-"},
        {17, "Caller", "-", "-"},
        {18, "IDS_COMMON_ADD_BUDDY", "-", "-"},
        {3, "", "-", "-"},
        {19, "", "-", "-"},
    };
    OnForm([&](BuddiesForm& form) {
        Header& header = *form.GetHeader();
        for (const Case& c : cases) {
            // Each row starts from a header with a title and both buttons, so anything the tested
            // style fails to remove shows up.
            form.SetHeaderStyle(BuddiesBase::HEADER_BUDDIES, "old");
            form.SetHeaderStyle(c.style, "Caller");
            EXPECT_EQ(header.GetTitleText().ToUtf8(), c.title) << c.style;
            EXPECT_EQ(Button(header, BUTTON_POSITION_LEFT), c.left) << c.style;
            EXPECT_EQ(Button(header, BUTTON_POSITION_RIGHT), c.right) << c.style;
            EXPECT_EQ(header.GetColor(), BaseForm::HeaderColor) << c.style;
        }
        // Heard once, however often the style was set.
        form.SetHeaderStyle(BuddiesBase::HEADER_BUDDIES, "");
        for (ButtonPosition p : {BUTTON_POSITION_LEFT, BUTTON_POSITION_RIGHT}) {
            Qel::Graphics::Rectangle r = header.GetButtonScreenBounds(p);
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2)), E_SUCCESS);
        }
        // The style was set 37 times by now, twice for each of the 18 rows and once more. A
        // listener added anew each time would put 200 and 201 in the list repeatedly.
        EXPECT_EQ(form.actions, (std::vector<int>{200, 201}));
    });
}

// Checks items, back button and colour for each style. The back button is expected just in rows 10
// and 14, which have no cancel item; rows 9, 12 and 13 must not have the area's background colour.
TEST_F(BuddiesBaseTest, FooterStyles) {
    struct Case {
        int style;
        const char* items;
        bool areaColours, back;
    } cases[] = {
        {2, "IDS_COMMON_GROUPCHAT#203 IDS_COMMON_SK_CANCEL#103 ", true, false},
        {3, "IDS_CAHTLIST_MORE_BTN_BROAD_CHAT#206 IDS_COMMON_SK_CANCEL#103 ", true, false},
        {5, "IDS_BUDDY_BLOCK#207 IDS_COMMON_SK_CANCEL#103 ", true, false},
        {6, "IDS_BUDDY_INVITE#211 IDS_COMMON_SK_CANCEL#103 ", true, false},
        {7, "IDS_BUDDY_HIDE#212 IDS_COMMON_SK_CANCEL#103 ", true, false},
        {9, "IDS_COMMON_ADD#209 IDS_COMMON_SK_CANCEL#103 ", false, false},
        {10, "IDS_COMMON_CREATE#213 IDS_COMMON_DELETE#214 ", true, true},
        {11, "IDS_COMMON_DELETE#217 IDS_COMMON_SK_CANCEL#218 ", true, false},
        {12, "IDS_COMMON_SAVE#215 IDS_COMMON_SK_CANCEL#216 ", false, false},
        {13, "IDS_COMMON_RENAME#219 IDS_COMMON_SK_CANCEL#220 ", false, false},
        {14, "IDS_PARLO_SK3_ADDBUDDY#221 IDS_COMMON_REMOVE#222 IDS_BUDDY_RENAME_GROUP#223 ", true, true},
        {15, "IDS_COMMON_REMOVE#224 IDS_COMMON_SK_CANCEL#225 ", true, false},
        {16, "IDS_COMMON_SAVE#226 IDS_COMMON_SK_CANCEL#227 ", true, false},
        {17, "IDS_COMMON_ADD#228 IDS_COMMON_SK_CANCEL#229 ", true, false},
    };
    for (const Case& c : cases) {
        // A form for each row: the action list starts empty, and the colour check sees no colour
        // left by an earlier style.
        OnForm([&](BuddiesForm& form) {
            Footer& footer = *form.GetFooter();
            form.SetFooterStyle(c.style);
            EXPECT_EQ(Items(footer), c.items) << c.style;
            EXPECT_EQ(footer.IsBackButtonSet(), c.back) << c.style;
            EXPECT_EQ(footer.GetColor() == BaseForm::FooterBackColor, c.areaColours) << c.style;
            ASSERT_TRUE(footer.TapItem(0));
            // The expected id is read from the footer itself, as Items has already compared it
            // with the row. The list must hold exactly one entry, so a doubled listener fails
            // here.
            EXPECT_EQ(form.actions, std::vector<int>{footer.GetItemActionId(0)}) << c.style;
        });
    }
    // An unknown style empties the footer and the form no longer hears it.
    OnForm([&](BuddiesForm& form) {
        Footer& footer = *form.GetFooter();
        // Style 14 first gives the footer items, a back button and a listener, so that style 8 has
        // something to clear.
        form.SetFooterStyle(14);
        form.SetFooterStyle(8);
        EXPECT_EQ(Items(footer), "");
        EXPECT_FALSE(footer.IsBackButtonSet());
        // The emptied footer has nothing to tap, so an item of the test's own is added; a listener
        // left behind would record 999.
        FooterItem probe;
        probe.Construct(999);
        footer.AddItem(probe);
        footer.TapItem(0);
        EXPECT_TRUE(form.actions.empty());
    });
}

// The functions tested here are static and need no form, so this fixture sets up neither resources
// nor texts.
class BuddiesAppControlTest : public qeltest::HostRootTest {};

TEST_F(BuddiesAppControlTest, MessagesAndCallsSendTheNumberWithoutDashes) {
    qeltest::AppControlProviders providers;
    // Registered under the very ids and operations that BuddiesBase has to ask for; a start with
    // other values would not reach these providers.
    providers.Silent(String("qel.appcontrol.MESSAGE"), String("qel.appcontrol.operation.EDIT"));
    providers.Silent(String("qel.appcontrol.CALL"), String("qel.appcontrol.operation.DEFAULT"));
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  EXPECT_TRUE(BuddiesBase::AppControlMessageBuddy("010-1234-5678"));
                  EXPECT_TRUE(BuddiesBase::AppControlCallBuddy("010-1234-5678", true));
                  EXPECT_TRUE(BuddiesBase::AppControlCallBuddy("0-1-0", false));
              }),
              E_SUCCESS);
    auto started = providers.Started();
    ASSERT_EQ(started.size(), 3u);
    std::vector<std::string> args;
    for (const auto& s : started)
        for (const String& a : s.arguments) args.push_back(a.ToUtf8());
    // The arguments of all three starts in one list: three for the message and two for each call.
    // "0-1-0" arrives as "010", and the flag of AppControlCallBuddy selects "type:voice" when true
    // and "type:video" when false.
    EXPECT_EQ(args, (std::vector<std::string>{"type:SMS", "text: ", "to:01012345678", "tel:01012345678", "type:voice",
                                              "tel:010", "type:video"}));
    // The second argument is a set of characters, not a sequence: "- " does not occur in "a-b c",
    // yet both the dash and the blank are removed.
    EXPECT_EQ(BuddiesBase::GetTextByToken("a-b c", "- ").ToUtf8(), "abc");
}

// No providers are registered here, so both functions have to report false to their caller.
TEST_F(BuddiesAppControlTest, NothingStartsWithoutAProvider) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  EXPECT_FALSE(BuddiesBase::AppControlMessageBuddy("0101"));
                  EXPECT_FALSE(BuddiesBase::AppControlCallBuddy("0101", true));
              }),
              E_SUCCESS);
}

}  // namespace
