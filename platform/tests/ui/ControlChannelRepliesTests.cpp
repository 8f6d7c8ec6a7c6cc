// Over the control socket of a running application, every line gets exactly
// one reply line, in order, an empty one included; a command that would do
// nothing (a touch off the screen, a key code no key has, a number that
// does not fit) answers an error with its reason and touches nothing; the
// application goes on answering afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DatesSeen.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/SimpleItem.h"
#include "qeltest/ChannelClient.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

struct Taps : IActionEventListener {
    int count = 0;
    void OnActionPerformed(const Control&, int) override { ++count; }
};

// One group, "Friends", of Ada, Bo and Cy: rows 0 to 3; each row shows
// the context item, when there is one, once swept open.
struct Friends : IGroupedListViewItemProvider, IGroupedListViewItemEventListener {
    const ListContextItem* context = nullptr;
    std::vector<std::string> chosen, swept;
    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return 3; }
    ListItemBase* CreateItem(int, int i, int width) override {
        auto* item = new SimpleItem();
        item->Construct(Qel::Graphics::Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
        item->SetElement(std::vector<const char*>{"Ada", "Bo", "Cy"}[i]);
        item->SetContextItem(context);
        return item;
    }
    GroupItem* CreateGroupItem(int, int width) override {
        auto* item = new GroupItem();
        item->Construct(Qel::Graphics::Dimension(width, 50));
        item->SetElement("Friends");
        return item;
    }
    bool DeleteItem(int, int, ListItemBase* item, int) override { delete item; return true; }
    bool DeleteGroupItem(int, GroupItem* item, int) override { delete item; return true; }
    void OnGroupedListViewItemStateChanged(GroupedListView& list, int, int i, int, ListItemStatus) override {
        chosen.push_back(list.GetName().ToUtf8() + " " + std::to_string(i));
    }
    void OnGroupedListViewContextItemStateChanged(GroupedListView&, int, int, int, ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(GroupedListView& list, int, int i, SweepDirection) override {
        swept.push_back(list.GetName().ToUtf8() + " " + std::to_string(i));
    }
};

class ControlChannelRepliesTest : public qeltest::HostRootTest {};

TEST_F(ControlChannelRepliesTest, EveryLineGetsOneReplyAndNothingAnswersOkForNothing) {
    const std::string turns = " (1 portrait, 2 landscape, 3 portrait reversed, 4 landscape reversed)";
    const std::string keys = " (keys: 1 side up, 2 side down, 16 enter, 32 back, 33 menu, 34 camera, 35 power)";
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"ui tap 5000 5000", "error E_OUT_OF_RANGE point 5000,5000 is off the 480x800 screen"},
        {"ui tap -10 -10", "error E_OUT_OF_RANGE point -10,-10 is off the 480x800 screen"},
        {"ui tap 480 400", "error E_OUT_OF_RANGE point 480,400 is off the 480x800 screen"},
        {"ui longpress 9000 9000", "error E_OUT_OF_RANGE point 9000,9000 is off the 480x800 screen"},
        {"ui drag 0 0 9000 9000", "error E_OUT_OF_RANGE point 9000,9000 is off the 480x800 screen"},
        {"ui drag -1 0 10 10", "error E_OUT_OF_RANGE point -1,0 is off the 480x800 screen"},
        {"ui key -1", "error E_INVALID_ARG no key has the code -1" + keys},
        {"ui key 0", "error E_INVALID_ARG no key has the code 0" + keys},
        {"ui key 4294967297", "error E_INVALID_ARG no key has the code 4294967297" + keys},   // not key 1
        {"ui rotate 4294967297", "error bad ui command rotate"},
        {"ui rotate 90", "error E_INVALID_ARG no orientation 90" + turns},
        {"ui rotate 0", "error E_INVALID_ARG no orientation 0" + turns},
        {"app.event 99999999999999999999", "error E_OUT_OF_RANGE event id 99999999999999999999 does not fit a request id"},
        {"", "error empty command"},
        {"  \t ", "error empty command"},
        {"\r", "error empty command"},
        // What does something still answers ok, and the application lives on.
        {"ui tap 240 400", "ok"},
        {"ui key 33", "ok"},
        {"ui drag 10 10 470 790", "ok"},
        {"app.state", "ok foreground"},
    };
    std::string lines;
    for (const Case& c : cases) lines += c.line + "\n";
    std::vector<std::string> replies;
    Taps taps;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame.AddControl(*form);
        auto* button = new Button();
        button->Construct(Rectangle(40, 300, 400, 200), "Go");
        button->SetActionId(1);
        button->AddActionEventListener(taps);
        form->AddControl(*button);
        bool done = false;
        std::thread client([&] {
            // Everything in one write; then one more command, whose reply
            // must come next (no line was answered twice).
            qeltest::ChannelClient c(Root() + "/control.sock");
            if (c.Connected() && c.Send(lines)) {
                for (size_t i = 0; i < cases.size(); ++i) replies.push_back(c.ReadLine());
                replies.push_back(c.Ask("app.state"));
            }
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
    }), E_SUCCESS);
    // Exactly one reply per line, in order: the next command's reply follows.
    ASSERT_EQ(cases.size() + 1, replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ("ok foreground", replies.back());
    // Only the tap on the screen reached the button.
    EXPECT_EQ(1, taps.count);
}

// A block of lines pasted at once: each command waits (bounded) for the
// control, text or form it names, which come later (a button shown when
// another client asks, a form opened a moment after the tap), while the
// channel serves that other client; words a command does not use are
// refused, and a wait that sees nothing names what it did not see.
TEST_F(ControlChannelRepliesTest, PastedLinesWaitForTheirScreenAndExtraWordsAreRefused) {
    const std::string extra = " (quote a text that holds blanks)";
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"ui tap Next", "ok"},                                   // the button comes when the other client asks
        {"ui type IDC_EDIT Hello Ada", "ok"},                    // the form comes after the tap; the rest of the line
        {"ui text IDC_EDIT", "ok Hello Ada"},
        {"ui wait form IDF_SECOND", "ok"},
        {"ui wait \"Hello Ada\" 10", "ok"},
        {"ui wait settled 10", "ok"},
        {"ui wait IDC_NOTHING 0.3", "error E_TIMEOUT no control or text \"IDC_NOTHING\" shown in 0.3 s"},
        {"ui wait form IDF_FIRST 0.2", "error E_TIMEOUT form IDF_FIRST not shown in 0.2 s (the current form: IDF_SECOND)"},
        {"ui wait IDC_EDIT soon", "error E_INVALID_ARG soon is not a number of seconds (up to 600)"},
        {"ui wait", "error ui wait takes NAME|TEXT [SECONDS], form NAME [SECONDS] or settled [SECONDS]"},
        {"ui tap IDC_EDIT extra", "error E_INVALID_ARG extra words for ui tap: extra" + extra},
        {"ui tap 10 10 10", "error E_INVALID_ARG extra words for ui tap: 10" + extra},
        {"ui rotate 2 3", "error E_INVALID_ARG extra words for ui rotate: 3" + extra},
        {"ui back now", "error E_INVALID_ARG extra words for ui back: now" + extra},
        {"ui dump all", "error E_INVALID_ARG extra words for ui dump: all" + extra},
        {"ui key 33 34", "error E_INVALID_ARG extra words for ui key: 34" + extra},
        {"ui footer 0 1", "error E_INVALID_ARG extra words for ui footer: 1" + extra},
        {"ui answer OK now", "error E_INVALID_ARG extra words for ui answer: now" + extra},
        {"ui choose IDC_LIST 1 2 3", "error E_INVALID_ARG extra words for ui choose: 3" + extra},
        {"ui wait settled 1 2", "error E_INVALID_ARG extra words for ui wait: 2" + extra},
        {"help me", "error E_INVALID_ARG extra words for help: me" + extra},
        {"app.terminate now", "error E_INVALID_ARG extra words for app.terminate: now" + extra},
        {"app.state of things", "error E_INVALID_ARG extra words for app.state: of things" + extra},
        {"ui text IDC_EDIT", "ok Hello Ada"},   // nothing of the refused lines was done
    };
    std::string lines;
    for (const Case& c : cases) lines += c.line + "\n";
    std::vector<std::string> replies;
    std::string other;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* first = new Form();
        first->Construct(FORM_STYLE_NORMAL);
        first->SetName("IDF_FIRST");
        frame.AddControl(*first);
        auto* second = new Form();
        second->Construct(FORM_STYLE_NORMAL);
        second->SetName("IDF_SECOND");
        // The second form opens a moment after Next is tapped.
        struct Opener : IActionEventListener {
            Frame* frame = nullptr;
            Form* form = nullptr;
            void OnActionPerformed(const Control&, int) override {
                Frame* f = frame;
                Form* next = form;
                Qel::Host::EventLoop::Current()->AddRealTimer(std::chrono::milliseconds(300), [f, next] {
                    f->AddControl(*next);
                    f->SetCurrentForm(next);
                    auto* edit = new EditField();
                    edit->Construct(Rectangle(20, 100, 440, 80));
                    edit->SetName("IDC_EDIT");
                    next->AddControl(*edit);
                });
            }
        } opener;
        opener.frame = &frame;
        opener.form = second;
        // The button shows when the other client asks for it.
        Qel::Host::ControlChannel::Register("test.show", [&](const std::vector<std::string>&) {
            auto* button = new Button();
            button->Construct(Rectangle(40, 300, 400, 200), "Next");
            button->SetActionId(1);
            button->AddActionEventListener(opener);
            first->AddControl(*button);
            return std::string("ok shown");
        });
        bool done = false;
        std::thread client([&] {
            qeltest::ChannelClient c(Root() + "/control.sock");
            qeltest::ChannelClient d(Root() + "/control.sock");
            if (c.Connected() && d.Connected() && c.Send(lines)) {
                // The first command waits for the button; the channel
                // answers the other client meanwhile.
                other = d.Ask("test.show");
                for (size_t i = 0; i < cases.size(); ++i) replies.push_back(c.ReadLine());
            }
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }, std::chrono::milliseconds(60000)));
        client.join();
        Qel::Host::ControlChannel::Unregister("test.show");
        if (frame.GetCurrentForm() != second) delete second;
    }), E_SUCCESS);
    EXPECT_EQ("ok shown", other);
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
}

// A waited command that ends without reaching its target names what it met
// instead: the box over the control or the bar item, the items the footer
// has, the bar the form lacks, the picker or page that is not there; a
// numbers-only field refuses letters; ui choose takes an open context
// menu's item by text or index and names what it got that is no list; ui
// date chooses the picker's date within its years.
TEST_F(ControlChannelRepliesTest, AWaitedCommandNamesWhatItMetInstead) {
    setenv("QEL_UI_WAIT", "0.3", 1);   // read once a process: a test program run whole may wait longer
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> underTheBox = {
        {"ui tap IDC_SEND", "error E_INVALID_OPERATION IDC_SEND is covered by the message box \"Delete the chat?\""},
        {"ui footer 1", "error E_INVALID_OPERATION footer item 1 is covered by the message box \"Delete the chat?\""},
        {"ui footer 9", "error E_OUT_OF_RANGE no footer item 9: the footer has 2 (0 to 1)"},
        {"ui header 0", "error E_INVALID_STATE the form IDF_MAIN has no header"},
        {"ui web link Terms", "error E_OBJ_NOT_FOUND no web control is shown"},
        {"ui date 2000 1 1", "error E_INVALID_STATE no date picker open"},
    };
    const std::vector<Case> onTheForm = {
        {"ui type IDC_PIN 12ab34", "error E_INVALID_ARG IDC_PIN takes digits only (its keypad has no other keys): nothing typed"},
        {"ui type IDC_PIN 1234", "ok"},
        {"ui text IDC_PIN", "ok 1234"},
        {"ui type IDC_NAME abc", "ok"},
        {"ui type IDC_NAME defg", "error E_MAX_EXCEEDED IDC_NAME holds at most 5 characters: typed \"de\", left out \"fg\""},
        {"ui type IDC_NAME h", "error E_MAX_EXCEEDED IDC_NAME holds at most 5 characters and is full: nothing typed"},
        {"ui text IDC_NAME", "ok abcde"},
        {"ui footer back", "error E_INVALID_STATE the form IDF_MAIN has no back button in its footer"},
        {"ui choose IDC_SEND 0", "error E_INVALID_ARG IDC_SEND is a Button: ui choose takes a list or a context menu"},
        {"ui sweep IDC_SEND 0", "error E_INVALID_ARG IDC_SEND is a Button: ui sweep takes a list"},
    };
    // The open menu's items by text and by index, each choosing its item.
    const std::vector<Case> onTheMenu = {
        {"ui choose IDC_MENU Sett", "ok"},
        {"ui choose IDC_MENU 0", "ok"},
        {"ui choose IDC_MENU 2", "error E_OUT_OF_RANGE no item 2: the menu has 2"},
        {"ui choose IDC_MENU Help", "error E_OBJ_NOT_FOUND no item with \"Help\" in the menu (its items: \"New chat\", \"Settings\")"},
    };
    // A menu without a name, reached by its items alone.
    const std::vector<Case> onTheUnnamedMenu = {
        {"ui choose Sett", "ok"},
        {"ui choose 0", "ok"},
        {"ui choose 2", "error E_OUT_OF_RANGE no item 2: the menu has 2"},
        {"ui choose Help", "error E_OBJ_NOT_FOUND no item with \"Help\" in the menu (its items: \"New chat\", \"Settings\")"},
    };
    const std::vector<Case> noMenu = {
        {"ui choose Sett", "error E_OBJ_NOT_FOUND no context menu is open (a list's row takes ui choose LIST Sett)"},
    };
    const std::vector<Case> onThePicker = {
        {"ui date 1850 1 1", "error E_OUT_OF_RANGE the year 1850 is outside the picker's years 1900 to 2010"},
        {"ui date 1991 2 29", "error E_INVALID_ARG 1991 2 29 is no date"},
        {"ui date 1991 2 28", "ok"},
    };
    std::vector<std::string> replies;
    DatesSeen dates;
    struct Chosen : IActionEventListener {
        std::vector<int> actions;
        void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
    } chosen;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL | FORM_STYLE_FOOTER);
        form->SetName("IDF_MAIN");
        frame.AddControl(*form);
        for (const char* text : {"New", "Delete"}) {
            FooterItem item;
            item.Construct(1);
            item.SetText(text);
            form->GetFooter()->AddItem(item);
        }
        auto* send = new Button();
        send->Construct(Rectangle(40, 300, 400, 100), "Send");
        send->SetName("IDC_SEND");
        form->AddControl(*send);
        auto* pin = new EditField();
        pin->Construct(Rectangle(40, 100, 400, 80), EDIT_FIELD_STYLE_NUMBER);
        pin->SetName("IDC_PIN");
        form->AddControl(*pin);
        auto* name = new EditField();
        name->Construct(Rectangle(40, 200, 400, 80), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 5);
        name->SetName("IDC_NAME");
        form->AddControl(*name);
        auto ask = [&](const std::vector<Case>& cases) {
            for (const Case& c : cases) replies.push_back(Qel::Host::ControlChannel::Dispatch(c.line));
        };
        MessageBox box;
        box.Construct("", "Delete the chat?", MSGBOX_STYLE_YESNO);
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& open) {
            ask(underTheBox);
            open.Close(MSGBOX_RESULT_NO);
        });
        int answer = -1;
        EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
        MessageBox::SetOpenHook(previous);
        ask(onTheForm);
        ContextMenu menu;
        menu.Construct(Point(160, 200), CONTEXT_MENU_STYLE_LIST);
        menu.SetName("IDC_MENU");
        menu.AddItem("New chat", 1);
        menu.AddItem("Settings", 2);
        menu.AddActionEventListener(chosen);
        for (const Case& c : onTheMenu) {
            menu.SetShowState(true);
            menu.Show();
            ask({c});
        }
        menu.SetShowState(false);
        ContextMenu unnamed;
        unnamed.Construct(Point(160, 200), CONTEXT_MENU_STYLE_LIST);
        unnamed.AddItem("New chat", 1);
        unnamed.AddItem("Settings", 2);
        unnamed.AddActionEventListener(chosen);
        for (const Case& c : onTheUnnamedMenu) {
            unnamed.SetShowState(true);
            unnamed.Show();
            ask({c});
        }
        unnamed.SetShowState(false);
        ask(noMenu);
        DatePicker picker;
        picker.Construct("Birthday");
        picker.SetYearRange(1900, 2010);
        picker.AddDateChangeEventListener(dates);
        picker.SetShowState(true);
        ask(onThePicker);
    }), E_SUCCESS);
    std::vector<Case> cases = underTheBox;
    cases.insert(cases.end(), onTheForm.begin(), onTheForm.end());
    cases.insert(cases.end(), onTheMenu.begin(), onTheMenu.end());
    cases.insert(cases.end(), onTheUnnamedMenu.begin(), onTheUnnamedMenu.end());
    cases.insert(cases.end(), noMenu.begin(), noMenu.end());
    cases.insert(cases.end(), onThePicker.begin(), onThePicker.end());
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ((std::vector<std::string>{"1991-2-28"}), dates.seen);
    EXPECT_EQ((std::vector<int>{2, 1, 2, 1}), chosen.actions);
}

// ui answer presses only a button the open box has: an answer it lacks (a
// Yes for an OK and Cancel box, a number no button gives, Close) is refused
// with the box's buttons once the bound has passed, and the box stays open
// with nothing pressed.
TEST_F(ControlChannelRepliesTest, AnAnswerTheOpenBoxHasNoButtonForIsRefused) {
    setenv("QEL_UI_WAIT", "0.3", 1);   // read once a process: a test program run whole may wait longer
    constexpr int kUnanswered = -1;
    struct Case {
        MessageBoxStyle style;
        std::string line;
        std::string reply;
        int result;   // what the box's caller got; kUnanswered: still open after the reply
    };
    const std::string box = "the message box \"Delete the content?\"";
    const std::vector<Case> cases = {
        {MSGBOX_STYLE_OKCANCEL, "ui answer Yes", "error E_OBJ_NOT_FOUND " + box + " has no button Yes (its buttons: OK, Cancel)",
         kUnanswered},
        {MSGBOX_STYLE_OKCANCEL, "ui answer 3", "error E_OBJ_NOT_FOUND " + box + " has no button 3 (its buttons: OK, Cancel)",
         kUnanswered},
        {MSGBOX_STYLE_OKCANCEL, "ui answer Close",
         "error E_OBJ_NOT_FOUND " + box + " has no button Close (its buttons: OK, Cancel)", kUnanswered},
        {MSGBOX_STYLE_YESNO, "ui answer OK", "error E_OBJ_NOT_FOUND " + box + " has no button OK (its buttons: Yes, No)",
         kUnanswered},
        {MSGBOX_STYLE_NONE, "ui answer OK", "error E_OBJ_NOT_FOUND " + box + " has no button OK (it has no buttons)",
         kUnanswered},
        // The buttons it has, by text in any case or by number.
        {MSGBOX_STYLE_OKCANCEL, "ui answer cancel", "ok", MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_OKCANCEL, "ui answer 1", "ok", MSGBOX_RESULT_OK},
        {MSGBOX_STYLE_YESNOCANCEL, "ui answer No", "ok", MSGBOX_RESULT_NO},
    };
    std::vector<std::string> replies;
    std::vector<int> results;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame.AddControl(*form);
        for (const Case& c : cases) {
            MessageBox asked;
            asked.Construct("", "Delete the content?", c.style);
            MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& open) {
                replies.push_back(Qel::Host::ControlChannel::Dispatch(c.line));
                if (MessageBox::GetOpenBox() == &open) open.Close(kUnanswered);
            });
            int answer = MSGBOX_RESULT_CLOSE;
            EXPECT_EQ(E_SUCCESS, asked.ShowAndWait(answer));
            MessageBox::SetOpenHook(previous);
            results.push_back(answer);
        }
    }), E_SUCCESS);
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
        EXPECT_EQ(cases[i].result, results[i]) << '"' << cases[i].line << '"';
    }
}

// ui choose and ui footer refuse, once the bound has passed, what a tap
// would do nothing on: a group's header, a disabled row (by index and by
// text), a disabled list, a disabled back button, a disabled footer; what
// takes the tap is chosen as before.
TEST_F(ControlChannelRepliesTest, AChoiceOrBarItemATapWouldDoNothingOnIsRefused) {
    setenv("QEL_UI_WAIT", "0.3", 1);   // read once a process: a test program run whole may wait longer
    Friends friends;   // Bo disabled below
    struct Bar : IActionEventListener, IFormBackEventListener {
        std::vector<int> actions;
        int backs = 0;
        void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
        void OnFormBackRequested(Form&) override { ++backs; }
    } bar;
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> onTheLists = {
        {"ui choose IDC_FRIENDS 0", "error E_INVALID_STATE row 0 of IDC_FRIENDS is a group's header"},
        {"ui choose IDC_FRIENDS Friends", "error E_INVALID_STATE row 0 of IDC_FRIENDS is a group's header"},
        {"ui choose IDC_FRIENDS 2", "error E_INVALID_STATE row 2 of IDC_FRIENDS is disabled"},
        {"ui choose IDC_FRIENDS Bo", "error E_INVALID_STATE row 2 of IDC_FRIENDS is disabled"},
        {"ui choose IDC_OFF 1", "error E_INVALID_STATE IDC_OFF is disabled"},
        {"ui choose IDC_OFF Ada", "error E_INVALID_STATE IDC_OFF is disabled"},
        {"ui choose IDC_FRIENDS 1", "ok"},
        {"ui choose IDC_FRIENDS Cy", "ok"},
    };
    const std::vector<Case> backButtonDisabled = {
        {"ui footer back", "error E_INVALID_STATE the footer's back button is disabled"},
    };
    const std::vector<Case> footerDisabled = {
        {"ui footer 0", "error E_INVALID_STATE footer item 0: the footer is disabled"},
        {"ui footer back", "error E_INVALID_STATE the footer's back button: the footer is disabled"},
    };
    const std::vector<Case> footerEnabled = {
        {"ui footer 1", "ok"},
        {"ui footer back", "ok"},
    };
    std::vector<std::string> replies;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL | FORM_STYLE_FOOTER);
        form->SetName("IDF_MAIN");
        form->SetFormBackEventListener(&bar);
        frame.AddControl(*form);
        Footer* footer = form->GetFooter();
        for (int id : {11, 12}) {
            FooterItem item;
            item.Construct(id);
            item.SetText(id == 11 ? "New" : "Delete");
            footer->AddItem(item);
        }
        footer->SetBackButton();
        footer->AddActionEventListener(bar);
        struct Shown {
            const char* name;
            int top;
            bool enabled;
        };
        for (const Shown& shown : {Shown{"IDC_FRIENDS", 0, true}, Shown{"IDC_OFF", 360, false}}) {
            auto* list = new GroupedListView();
            list->Construct(Rectangle(0, shown.top, 480, 350), GROUPED_LIST_VIEW_STYLE_SECTION);
            list->SetName(shown.name);
            list->SetItemProvider(friends);
            list->AddGroupedListViewItemEventListener(friends);
            list->SetItemEnabled(0, 1, false);
            list->SetEnabled(shown.enabled);
            form->AddControl(*list);
        }
        auto ask = [&](const std::vector<Case>& cases) {
            for (const Case& c : cases) replies.push_back(Qel::Host::ControlChannel::Dispatch(c.line));
        };
        ask(onTheLists);
        footer->SetBackButtonEnabled(false);
        ask(backButtonDisabled);
        footer->SetBackButtonEnabled(true);
        footer->SetEnabled(false);
        ask(footerDisabled);
        footer->SetEnabled(true);
        ask(footerEnabled);
    }), E_SUCCESS);
    std::vector<Case> cases = onTheLists;
    for (const auto* more : {&backButtonDisabled, &footerDisabled, &footerEnabled})
        cases.insert(cases.end(), more->begin(), more->end());
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ((std::vector<std::string>{"IDC_FRIENDS 0", "IDC_FRIENDS 2"}), friends.chosen);
    EXPECT_EQ((std::vector<int>{12}), bar.actions);
    EXPECT_EQ(1, bar.backs);
}

// ui sweep refuses, once the bound has passed, a row or list that takes no
// sweep (a group's header, a list whose sweeps are off), and ui choose a row
// while one is swept open: a tap on the list then only closes it. Nothing
// is touched; once a tap has closed it, the row is chosen as before.
TEST_F(ControlChannelRepliesTest, ASweepOrAChoiceOnASweptListThatWouldDoNothingIsRefused) {
    setenv("QEL_UI_WAIT", "0.3", 1);   // read once a process: a test program run whole may wait longer
    ListContextItem context;
    context.Construct();
    context.AddElement(501, "Delete");
    context.AddElement(502, "Block");
    Friends friends;
    friends.context = &context;
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::string swept = "error E_INVALID_STATE row 1 of IDC_FRIENDS is swept open: a tap on the list closes it "
                              "and chooses nothing";
    const std::vector<Case> sweeps = {
        {"ui sweep IDC_FRIENDS 0", "error E_INVALID_STATE row 0 of IDC_FRIENDS is a group's header"},
        {"ui sweep IDC_FRIENDS 0 right", "error E_INVALID_STATE row 0 of IDC_FRIENDS is a group's header"},
        {"ui sweep IDC_STILL 1", "error E_INVALID_STATE IDC_STILL takes no sweeps"},
        {"ui sweep IDC_FRIENDS 1", "ok"},   // Ada's row, swept open
        {"ui choose IDC_FRIENDS 3", swept},
        {"ui choose IDC_FRIENDS 1", swept},
        {"ui choose IDC_FRIENDS Cy", swept},
        {"ui choose IDC_FRIENDS 2 1", swept},
    };
    std::vector<std::string> replies;
    int sweptAfter = -2;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        form->SetName("IDF_MAIN");
        frame.AddControl(*form);
        GroupedListView* lists[2] = {};
        for (int i = 0; i < 2; ++i) {
            lists[i] = new GroupedListView();
            lists[i]->Construct(Rectangle(0, i * 360, 480, 350), GROUPED_LIST_VIEW_STYLE_SECTION);
            lists[i]->SetName(i == 0 ? "IDC_FRIENDS" : "IDC_STILL");
            lists[i]->SetItemProvider(friends);
            lists[i]->AddGroupedListViewItemEventListener(friends);
            form->AddControl(*lists[i]);
        }
        lists[1]->SetSweepEnabled(false);
        for (const Case& c : sweeps) replies.push_back(Qel::Host::ControlChannel::Dispatch(c.line));
        sweptAfter = lists[0]->GetSweptRow();
        // A tap on Bo's row closes Ada's; then Cy is chosen.
        const Rectangle bo = lists[0]->GetRowScreenBounds(2);
        replies.push_back(Qel::Host::ControlChannel::Dispatch("ui tap " + std::to_string(bo.x + 100) + " " +
                                                              std::to_string(bo.y + bo.height / 2)));
        replies.push_back(Qel::Host::ControlChannel::Dispatch("ui choose IDC_FRIENDS Cy"));
    }), E_SUCCESS);
    std::vector<Case> cases = sweeps;
    cases.push_back({"ui tap (on Bo's row)", "ok"});
    cases.push_back({"ui choose IDC_FRIENDS Cy", "ok"});
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ(1, sweptAfter);
    EXPECT_EQ((std::vector<std::string>{"IDC_FRIENDS 0"}), friends.swept);
    EXPECT_EQ((std::vector<std::string>{"IDC_FRIENDS 2"}), friends.chosen);
}

// ui wait and ui tap find the texts a person reads on an open popup,
// message box or menu, also those the window draws itself (a popup's own
// text, a box's lines, title and buttons), and while a window is shown its
// texts come before a control under it that shows the same text: ui tap OK
// presses the box's OK, not the form's.
TEST_F(ControlChannelRepliesTest, WaitAndTapFindTheTextsOfTheOpenPopupAndMessageBox) {
    setenv("QEL_UI_WAIT", "0.3", 1);   // read once a process: a test program run whole may wait longer
    // A popup that draws its question and its "Don't show again" itself,
    // as the applications' popups do, and hears touches on them.
    struct Ask : Popup, ITouchEventListener {
        std::vector<std::string> touches;
        result OnDraw() override {
            std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
            if (!canvas) return GetLastResult();
            Qel::Graphics::Font font;
            font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30);
            canvas->SetFont(font);
            canvas->SetForegroundColor(Qel::Graphics::Color::COLOR_BLACK);
            canvas->DrawText(Point(20, 20), Qel::Base::String("Buy the album?"));
            return canvas->DrawText(Point(20, 120), Qel::Base::String("Don't show again"));
        }
        void OnTouchPressed(const Control&, const Point&, const TouchEventInfo&) override {}
        void OnTouchMoved(const Control&, const Point&, const TouchEventInfo&) override {}
        void OnTouchReleased(const Control&, const Point& p, const TouchEventInfo&) override { Heard("release", p); }
        void OnTouchLongPressed(const Control&, const Point& p, const TouchEventInfo&) override { Heard("longpress", p); }
        void Heard(const std::string& what, const Point& p) {
            const Rectangle text(GetClientAreaBounds().x + 20, GetClientAreaBounds().y + 120, 240, 40);
            touches.push_back(what + (text.Contains(p) ? " on the text" : " elsewhere"));
        }
    };
    struct Case {
        std::string line;
        std::string reply;
    };
    const std::vector<Case> onThePopup = {
        {"ui wait \"Buy the album?\" 0.3", "ok"},
        {"ui wait \"Don't show again\" 0.3", "ok"},
        {"ui tap \"Don't show again\"", "ok"},
        {"ui longpress \"Don't show again\"", "ok"},
        {"ui wait Basket 0.3", "ok"},   // its title
    };
    const std::vector<Case> onTheMenu = {
        {"ui wait Settings 0.3", "ok"},
        {"ui tap Settings", "ok"},
    };
    const std::vector<Case> onTheBox = {
        {"ui wait \"The network is not available.\" 0.3", "ok"},   // each line of its text
        {"ui wait \"The application will be closed.\" 0.3", "ok"},
        {"ui wait Network 0.3", "ok"},                                // its title
        {"ui tap OK", "ok"},                                          // its button, over the form's OK
    };
    std::vector<std::string> replies;
    std::string partOfAText;   // a part of a line is not the text
    Taps formOk;
    struct Chosen : IActionEventListener {
        std::vector<int> ids;
        void OnActionPerformed(const Control&, int actionId) override { ids.push_back(actionId); }
    } menuChosen;
    int answer = -1;
    Ask ask;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        form->SetName("IDF_MAIN");
        frame.AddControl(*form);
        auto* ok = new Button();
        ok->Construct(Rectangle(40, 300, 400, 200), "OK");
        ok->SetActionId(1);
        ok->AddActionEventListener(formOk);
        form->AddControl(*ok);
        auto run = [&](const std::vector<Case>& cases) {
            for (const Case& c : cases) replies.push_back(Qel::Host::ControlChannel::Dispatch(c.line));
        };
        ask.Construct(true, Qel::Graphics::Dimension(440, 400));
        ask.SetTitleText("Basket");
        ask.AddTouchEventListener(ask);
        ask.SetShowState(true);
        ask.Show();
        run(onThePopup);
        partOfAText = Qel::Host::ControlChannel::Dispatch("ui wait \"Buy the\" 0.3");
        ask.SetShowState(false);
        ContextMenu menu;
        menu.Construct(Point(160, 200), CONTEXT_MENU_STYLE_LIST);
        menu.AddItem("New chat", 1);
        menu.AddItem("Settings", 2);
        menu.AddActionEventListener(menuChosen);
        menu.SetShowState(true);
        menu.Show();
        run(onTheMenu);
        menu.SetShowState(false);
        MessageBox box;
        box.Construct("Network", "The network is not available.\nThe application will be closed.", MSGBOX_STYLE_OK);
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& open) {
            run(onTheBox);
            if (MessageBox::GetOpenBox() == &open) open.Close(MSGBOX_RESULT_CLOSE);
        });
        EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
        MessageBox::SetOpenHook(previous);
    }), E_SUCCESS);
    std::vector<Case> cases = onThePopup;
    for (const auto* more : {&onTheMenu, &onTheBox}) cases.insert(cases.end(), more->begin(), more->end());
    ASSERT_EQ(cases.size(), replies.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].reply, replies[i]) << '"' << cases[i].line << '"';
    EXPECT_EQ((std::vector<std::string>{"release on the text", "longpress on the text", "release on the text"}), ask.touches);
    EXPECT_EQ((std::vector<int>{2}), menuChosen.ids);
    EXPECT_EQ(MSGBOX_RESULT_OK, answer);
    EXPECT_EQ(0, formOk.count);
    EXPECT_EQ("error E_TIMEOUT no control or text \"Buy the\" shown in 0.3 s", partOfAText);
}

// In process too, a command waits for what it names while the loop turns;
// a client that leaves while its command waits takes nothing down.
TEST_F(ControlChannelRepliesTest, DispatchWaitsInProcessAndAClientMayLeaveWhileItsCommandWaits) {
    std::string reply, after;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Frame frame;
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        frame.AddControl(*form);
        Qel::Host::EventLoop::Current()->AddRealTimer(std::chrono::milliseconds(200), [form] {
            auto* button = new Button();
            button->Construct(Rectangle(40, 300, 400, 200), "Later");
            button->SetName("IDC_LATER");
            form->AddControl(*button);
        });
        reply = Qel::Host::ControlChannel::Dispatch("ui tap IDC_LATER");
        bool done = false;
        std::thread client([&] {
            {
                qeltest::ChannelClient gone(Root() + "/control.sock");
                gone.Send("ui wait IDC_NEVER 0.5\nui tap IDC_LATER\n");
            }   // closed at once
            qeltest::ChannelClient c(Root() + "/control.sock");
            after = c.Ask("ui wait IDC_NEVER 0.5");
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
        qeltest::RunLoopFor(std::chrono::milliseconds(700));   // the first client's wait ends unheard
    }), E_SUCCESS);
    EXPECT_EQ("ok", reply);
    EXPECT_EQ("error E_TIMEOUT no control or text \"IDC_NEVER\" shown in 0.5 s", after);
}

}  // namespace
