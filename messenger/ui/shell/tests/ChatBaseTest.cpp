// The chat area's headers and footers, the back badge, the header's show
// state and animation, and the notices for failed media operations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatBase.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

namespace {

// Notes each action before ChatBase handles it. The list grows over a form's whole life, so tests
// clear it before the taps they want to count.
class ChatForm : public ChatBase {
public:
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        actions.push_back(actionId);
        ChatBase::OnActionPerformed(source, actionId);
    }
    std::vector<int> actions;
};

// Gives each test the application's resources and a table whose texts are their own keys, so the
// expected strings can name keys. OnForm supplies the form, TapButton goes through the screen, and
// Button and Items put what is shown into one string.
class ChatBaseTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        for (const char* key : {"IDS_COMMON_DELETE", "IDS_BUDDY_BLOCK", "IDS_COMMON_SAVE", "IDS_COMMON_SK_CANCEL",
                                "IDS_COMMON_BACK", "IDS_COMMON_SYSTEM_ERROR", "IDS_CHATVIEW_FILE_SIZE_TOO_LARGE",
                                "IDS_COMMON_NOFILEFORMAT", "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS"})
            StringTable::ms_this.SetString(key, key);
    }
    void TearDown() override {
        // Scripted answers and the string table are static, so what one test leaves there would
        // reach the next one.
        MessageBox::ClearScriptedAnswers();
        StringTable::ms_this.Clear();
        HostRootTest::TearDown();
    }
    // The body gets a current chat form with a header and a footer.
    void OnForm(const std::function<void(ChatForm&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                      auto* form = new ChatForm();
                      // On failure this leaves the inner lambda before the form is added, so the
                      // body never sees a form without header or footer.
                      ASSERT_EQ(form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER),
                                E_SUCCESS);
                      frame->AddControl(*form);
                      frame->SetCurrentForm(*form);
                      body(*form);
                  }),
                  E_SUCCESS);
    }
    // Taps the header button at a place as a finger would.
    static void TapButton(Header& header, ButtonPosition position) {
        // Aims at the middle of the button: one at x 20 with a width of 100 is tapped at 20 + 100
        // / 2 = 70.
        Qel::Graphics::Rectangle r = header.GetButtonScreenBounds(position);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2)), E_SUCCESS);
    }
    // Tells icon buttons from text buttons, which the badge test relies on: "103 icon" for an icon
    // and the id with the quoted text otherwise. "-" means no button, and "no icon" an icon button
    // without its normal icon.
    static std::string Button(const Header& header, ButtonPosition position) {
        const ButtonItem* b = header.GetButtonItem(position);
        if (b == nullptr) return "-";
        return std::to_string(b->GetActionId()) +
               (b->GetStyle() == BUTTON_ITEM_STYLE_ICON ? (b->GetIcon(BUTTON_ITEM_STATUS_NORMAL) ? " icon" : " no icon")
                                                        : " \"" + b->GetText().ToUtf8() + "\"");
    }
    // Each item becomes its text, "#", its action id and a blank; a footer without items gives an
    // empty string.
    static std::string Items(const Footer& footer) {
        std::string out;
        for (int i = 0; i < footer.GetItemCount(); ++i)
            out += footer.GetItemText(i).ToUtf8() + "#" + std::to_string(footer.GetItemActionId(i)) + " ";
        return out;
    }
};

// Checks that a style replaces all that the one before left. Row 19 drops the given description,
// row 22 shows it only when it is not empty, and row 21, which has no header of its own, clears
// title, description and buttons.
TEST_F(ChatBaseTest, HeaderStylesRebuildTheHeader) {
    struct Case {
        int style;
        const char* description;
        const char* title, *shownDescription, *left, *right;
        bool named;
    } cases[] = {
        {19, "d", "T", "", "300 icon", "301 icon", false},
        {20, "d", "T", "d", "300 icon", "103 icon", true},
        {22, "d", "T", "d", "-", "-", false},
        {22, "", "T", "", "-", "-", false},
        {21, "d", "", "", "-", "-", false},
    };
    OnForm([&](ChatForm& form) {
        Header& header = *form.GetHeader();
        for (const Case& c : cases) {
            // Each style starts from the chat room's header, the fullest.
            form.SetHeaderStyle(ChatBase::HEADER_CHAT_ROOM, "old", "old");
            // The chat room style may just have set this name, so it is emptied to show whether
            // the tested style sets it itself.
            header.SetName(String());
            form.SetHeaderStyle(c.style, "T", c.description);
            EXPECT_EQ(header.GetTitleText().ToUtf8(), c.title) << c.style;
            EXPECT_EQ(header.GetDescriptionText().ToUtf8(), c.shownDescription) << c.style;
            EXPECT_EQ(Button(header, BUTTON_POSITION_LEFT), c.left) << c.style;
            EXPECT_EQ(Button(header, BUTTON_POSITION_RIGHT), c.right) << c.style;
            EXPECT_EQ(header.GetName() == String("ChatView"), c.named) << c.style;
        }
        // The form hears the buttons once, however often the style was set.
        form.SetHeaderStyle(ChatBase::HEADER_CHAT_LIST, "T", "");
        form.actions.clear();
        TapButton(header, BUTTON_POSITION_LEFT);
        TapButton(header, BUTTON_POSITION_RIGHT);
        // Eleven styles were set on this form by now, two for each of the five rows and one more,
        // yet each tap may be recorded only once.
        EXPECT_EQ(form.actions, (std::vector<int>{300, 301}));

        form.SetLeftButton(false);
        EXPECT_EQ(Button(header, BUTTON_POSITION_LEFT), "-");
        form.SetLeftButton(true);
        // Asked for twice in a row, the left button must still be the single one with action 300.
        form.SetLeftButton(true);
        EXPECT_EQ(Button(header, BUTTON_POSITION_LEFT), "300 icon");

        // An empty argument leaves its part alone: this call keeps the title "T" and sets the
        // description, and the next one changes the title and keeps "desc".
        form.SetHeadertitle("", "desc");
        EXPECT_EQ(header.GetTitleText().ToUtf8(), "T");
        form.SetHeadertitle("New", "");
        EXPECT_EQ(header.GetTitleText().ToUtf8(), "New");
        EXPECT_EQ(header.GetDescriptionText().ToUtf8(), "desc");

        form.PlayTitleAni();
        EXPECT_EQ(header.GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE), HEADER_ANIMATION_STATUS_PLAYING);
        form.StopTitleAni();
        EXPECT_EQ(header.GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE), HEADER_ANIMATION_STATUS_STOPPED);
    });
}

// A count turns the back button from an icon into a text with the count in brackets on a second
// line. Up to 99 the number itself is shown, and 100 gives "(+99)".
TEST_F(ChatBaseTest, BackBadgeCountsUpToNinetyNine) {
    const std::pair<int, const char*> cases[] = {
        {0, "103 icon"}, {1, "103 \"IDS_COMMON_BACK\n(1)\""}, {99, "103 \"IDS_COMMON_BACK\n(99)\""},
        {100, "103 \"IDS_COMMON_BACK\n(+99)\""}, {0, "103 icon"},
    };
    OnForm([&](ChatForm& form) {
        form.SetHeaderStyle(ChatBase::HEADER_CHAT_ROOM, "T", "");
        // All counts go to the same form, so each replaces the one before; the last 0 after 100
        // checks the way back from text to icon.
        for (const auto& [count, shown] : cases) {
            form.SetRightBtnBadge(count);
            EXPECT_EQ(Button(*form.GetHeader(), BUTTON_POSITION_RIGHT), shown) << count;
        }
        // The text is cut at 50 characters.
        StringTable::ms_this.SetString("IDS_COMMON_BACK", String(std::string(60, 'b').c_str()));
        // Sixty characters exceed the limit even before the count is added. Only the upper bound
        // is checked, not which part of the text remains. TearDown clears this changed text.
        form.SetRightBtnBadge(5);
        EXPECT_LE(form.GetHeader()->GetButtonItem(BUTTON_POSITION_RIGHT)->GetText().GetLength(), 50);
        form.actions.clear();
        TapButton(*form.GetHeader(), BUTTON_POSITION_RIGHT);
        // The button was set anew for each of the six counts and must still send 103, exactly
        // once.
        EXPECT_EQ(form.actions, std::vector<int>{103});
    });
}

// Checks items, back button, colour and listening for each style. Style 23 has a back button but
// no items and is not heard; style 20 has neither items nor back button.
TEST_F(ChatBaseTest, FooterStyles) {
    struct Case {
        int style;
        const char* items;
        bool areaColours, back, heard;
    } cases[] = {
        {19, "IDS_COMMON_DELETE#303 IDS_COMMON_SK_CANCEL#103 ", true, false, true},
        {21, "IDS_BUDDY_BLOCK#305 IDS_COMMON_SK_CANCEL#103 ", true, false, true},
        {22, "IDS_COMMON_SAVE#306 IDS_COMMON_SK_CANCEL#103 ", false, false, true},
        {23, "", true, true, false},
        {20, "", true, false, false},
    };
    for (const Case& c : cases) {
        OnForm([&](ChatForm& form) {
            Footer& footer = *form.GetFooter();
            // Style 19 comes first, so each row has items, colours and a listener to replace.
            form.SetFooterStyle(19);
            form.SetFooterStyle(c.style);
            EXPECT_EQ(Items(footer), c.items) << c.style;
            EXPECT_EQ(footer.IsBackButtonSet(), c.back) << c.style;
            EXPECT_FALSE(footer.IsButtonEnabled(BUTTON_POSITION_LEFT)) << c.style;
            // Style 22 does not set the area's colours, but it does not take them away either.
            // Here style 19 has already coloured the footer, so the area's colour is still
            // expected; the block after the loop checks style 22 on a new footer.
            EXPECT_EQ(footer.GetColor() == BaseForm::FooterBackColor, c.areaColours || c.style == 22) << c.style;
            // The form hears its footer only where the style says so: tap an
            // item added after the style.
            FooterItem probe;
            probe.Construct(999);
            footer.AddItem(probe);
            form.actions.clear();
            // The probe is the last item: index 2 behind the two items of style 19, index 0 where
            // the style has none.
            footer.TapItem(footer.GetItemCount() - 1);
            EXPECT_EQ(form.actions.size(), c.heard ? 1u : 0u) << c.style;
        });
    }
    OnForm([&](ChatForm& form) {
        // Default colours on a footer that never had the area's.
        form.SetFooterStyle(22);
        EXPECT_NE(form.GetFooter()->GetColor(), BaseForm::FooterBackColor);
        form.SetFooterLeftButtonEnable(false);
        EXPECT_FALSE(form.GetFooter()->IsItemEnabled(0));
        // A disabled item refuses the tap and sends nothing, so the list below holds a single 306,
        // from the tap after enabling.
        EXPECT_FALSE(form.GetFooter()->TapItem(0));
        form.SetFooterLeftButtonEnable(true);
        EXPECT_TRUE(form.GetFooter()->TapItem(0));
        EXPECT_EQ(form.actions, std::vector<int>{306});
    });
}

// The client area has to follow the header: its top moves up when the header is hidden and returns
// to the same place when it is shown. Showing a header that is already visible must not move it.
TEST_F(ChatBaseTest, HeaderShowStateMovesTheClientArea) {
    OnForm([&](ChatForm& form) {
        int top = form.GetClientAreaBounds().y;
        form.SetHeaderShowState(true);
        EXPECT_EQ(form.GetClientAreaBounds().y, top);
        form.SetHeaderShowState(false);
        EXPECT_FALSE(form.GetHeader()->GetShowState());
        // Only the direction is checked, so the test does not depend on the header's height.
        EXPECT_LT(form.GetClientAreaBounds().y, top);
        form.SetHeaderShowState(true);
        EXPECT_TRUE(form.GetHeader()->GetShowState());
        EXPECT_EQ(form.GetClientAreaBounds().y, top);
    });
}

// Asking twice for one index must give the same bitmap, and an index outside 0 to 3 gives null. As
// the pointers are shared with other users, such as pTitleBackImg, a caller must not delete them.
TEST_F(ChatBaseTest, ResourcesAreLoadedOnceAndKept) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  for (int i = 0; i < 4; ++i) {
                      Qel::Graphics::Bitmap* first = ChatBase::GetChatResource(i);
                      ASSERT_NE(first, nullptr) << i;
                      EXPECT_EQ(ChatBase::GetChatResource(i), first) << i;
                  }
                  EXPECT_EQ(ChatBase::GetChatResource(4), nullptr);
                  EXPECT_EQ(ChatBase::GetChatResource(-1), nullptr);
                  EXPECT_EQ(ChatBase::pTitleBackImg, ChatBase::GetChatResource(ChatBase::RES_BACK));
              }),
              E_SUCCESS);
}

// Reads the box open when it fires and closes it.
class BoxReader : public Qel::Base::Runtime::ITimerEventListener {
public:
    // The call that opens a notice returns only when the box is closed, so the test reads the box
    // from a timer event that arrives while it is open. If no box is open, the fields keep their
    // first values.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {
        if (MessageBox* box = MessageBox::GetOpenBox()) {
            text = box->GetText().ToUtf8();
            title = box->GetTitleText().ToUtf8();
            timeout = box->GetTimeout();
            MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK);
        }
    }
    // "-" means that no box was seen, the same mark that the table of cases uses for results
    // without a notice.
    std::string text = "-", title;
    unsigned long timeout = 0;
};

// Each result has to open the box with its own text. Four of them share the general system error,
// while E_SUCCESS and E_FAILURE must not open a box.
TEST_F(ChatBaseTest, ErrorNoticesByResultName) {
    const std::pair<result, const char*> cases[] = {
        {E_MAX_EXCEEDED, "IDS_CHATVIEW_FILE_SIZE_TOO_LARGE"},
        {E_INVALID_ARG, "IDS_COMMON_NOFILEFORMAT"},
        {E_OUT_OF_MEMORY, "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS"},
        {E_OBJ_NOT_FOUND, "IDS_COMMON_SYSTEM_ERROR"},
        {E_IN_PROGRESS, "IDS_COMMON_SYSTEM_ERROR"},
        {E_PRIVILEGE_DENIED, "IDS_COMMON_SYSTEM_ERROR"},
        {E_SYSTEM, "IDS_COMMON_SYSTEM_ERROR"},
        {E_SUCCESS, "-"},
        {E_FAILURE, "-"},
    };
    for (const auto& c : cases) {
        const result r = c.first;
        const char* text = c.second;
        // New for each case, so a text read earlier cannot pass for this one's.
        BoxReader reader;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      Qel::Base::Runtime::Timer timer;
                      timer.Construct(reader);
                      // Started before the notice, because GetResultErrorMessage does not return
                      // while its box is open. Where no box is expected, the 30 milliseconds of
                      // loop below give this timer of 10 time to fire and find nothing.
                      timer.Start(10);
                      ChatBase::GetResultErrorMessage(r);
                      // Without a box the reader still gets its turn.
                      qeltest::RunLoopFor(std::chrono::milliseconds(text[0] == '-' ? 30 : 0));
                  }),
                  E_SUCCESS);
        EXPECT_EQ(reader.text, text) << GetErrorMessage(r);
        if (text[0] != '-') {
            // The reader answers long before this time-out would close the box. Without a box the
            // timeout field stays 0, so it is checked only where one is expected.
            EXPECT_EQ(reader.timeout, 2000u);
            EXPECT_EQ(reader.title, "");
        }
    }
    // Unanswered, the box closes itself at its time-out.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] { ChatBase::NotiMsgBox("gone", 20); }), E_SUCCESS);
}

}  // namespace
