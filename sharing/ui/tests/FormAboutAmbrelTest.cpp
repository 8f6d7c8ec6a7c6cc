// The about page: line counting, opening at its top with the field
// scrolled into view when it takes the focus, the plug-in e-mail sent
// through the device's account (the mail read back from the outbox), a mail
// that fails, the refusal without an account, an empty address, and the
// first launch's skip.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "about/FormAboutAmbrel.h"
#include "common/ScreenEvents.h"
#include "settings/FormSettings.h"

using Qel::Base::String;

// Checks the about page, first its line counting alone and then the whole page driven through the
// toolkit. The page tests open it through SwitchForm, whose third argument is 1 for the first
// launch and -1 otherwise. A test notes how many boxes have been shown, acts, and has BoxShown
// look only at the later ones. Where the page goes next depends on how it was opened: back to
// Settings after a sent mail, on to the content box after Skip.
TEST(FormAboutAmbrelTest, LineCounts)
{
    const auto plain = Qel::Graphics::FONT_STYLE_PLAIN;
    // Even an empty text takes up one line, so a height worked out from the count never becomes
    // zero.
    EXPECT_EQ(FormAboutAmbrel::GetLines(String(L""), 28, 446, plain), 1);
    EXPECT_EQ(FormAboutAmbrel::GetLines(String(L"Short words."), 28, 446, plain), 1);
    String wide;
    for (int i = 0; i < 60; ++i) wide.Append(L"W");
    // Sixty letters without a blank offer no place to break, so they count as one line however
    // wide they are.
    EXPECT_EQ(FormAboutAmbrel::GetLines(wide, 28, 446, plain), 1);
    String words;
    for (int i = 0; i < 12; ++i) words.Append(L"word, more. ");
    const int lines = FormAboutAmbrel::GetLines(words, 28, 446, plain);
    // A lower bound and a comparison, not exact numbers, because the count depends on the width of
    // the font's letters. Narrowing from 446 to 200 has to give more lines.
    EXPECT_GE(lines, 3);
    EXPECT_GT(FormAboutAmbrel::GetLines(words, 28, 200, plain), lines);
}

class AboutTest : public PelagoUiTest {
protected:
    // Pass the number of boxes from before the action as from, or an earlier box with the same
    // text would match. It is true only once the box has also closed, so the next step doesn't run
    // into an open one.
    bool BoxShown(FormMain& main, size_t from, const char* text)
    {
        return qeltest::RunLoopUntil([&] {
            for (size_t i = from; i < main.MsgBoxes().size(); ++i)
                if (main.MsgBoxes()[i].text == text) return Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
            return false;
        });
    }
};

TEST_F(AboutTest, OpensAtTheTopAndShowsTheFieldWhenItTakesTheFocus)
{
    Screens([&](Pelago&, FormMain& main) {
        for (int firstLaunch : {1, -1}) {
            // Going by way of Settings keeps the second pass from switching to the page already
            // shown, which would refresh it and not open it.
            ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
            ASSERT_EQ(main.SwitchForm(FormId::AboutAmbrel, nullptr, firstLaunch, -1), E_SUCCESS);
            auto* about = Shown<FormAboutAmbrel>(main);
            ASSERT_NE(about, nullptr);
            Qel::Ui::UiDriver driver;
            // Compares top and bottom edges only. With a panel at y 100 and 600 high, a control at
            // 650 that is 60 high ends at 710, past 700, and doesn't count as shown.
            auto shownWhole = [&](const Qel::Ui::Control& control) {
                const auto box = control.GetAbsoluteBounds(), panel = about->GetPanel()->GetAbsoluteBounds();
                return box.y >= panel.y && box.y + box.height <= panel.y + panel.height;
            };
            EXPECT_EQ(about->GetPanel()->GetScrollPosition(), 0) << firstLaunch;
            Qel::Ui::Control* heading = nullptr;
            for (Qel::Ui::Control* c : driver.VisibleControls())
                if (c->GetDisplayText() == String(L"What is Ambrel?")) heading = c;
            ASSERT_NE(heading, nullptr);
            EXPECT_TRUE(shownWhole(*heading)) << firstLaunch;
            qeltest::ExpectScreenReadable(driver, "the about page");
            // The focus leaves the field and comes back, as a tap on another
            // control and then on the field would move it.
            ASSERT_FALSE(shownWhole(*about->GetEmailField()));
            // The focus has to be elsewhere first; otherwise giving it to the field might change
            // nothing and cause no scrolling.
            about->GetPanel()->SetFocus();
            ASSERT_EQ(about->GetEmailField()->SetFocus(), E_SUCCESS);
            EXPECT_TRUE(shownWhole(*about->GetEmailField())) << firstLaunch;
            EXPECT_GT(about->GetPanel()->GetScrollPosition(), 0);
            // Typed into, it stays above its keypad, its guide text readable.
            ASSERT_EQ(driver.Tap(*about->GetEmailField()), E_SUCCESS);
            // The keypad's bounds mean something only while it is open, so this comes before they
            // are read.
            ASSERT_TRUE(about->GetEmailField()->IsKeypadOpen());
            const auto field = about->GetEmailField()->GetAbsoluteBounds();
            // y grows downwards, so the field's lower edge may at most touch the top of the
            // keypad.
            EXPECT_LE(field.y + field.height, about->GetEmailField()->GetKeypadBounds().y) << firstLaunch;
            qeltest::ExpectScreenReadable(driver, "the about page with its keypad");
            // Closed again so that the next pass starts without a keypad over the page.
            about->GetEmailField()->HideKeypad();
        }
    });
}

TEST_F(AboutTest, PluginMailIsSentAndThePageGoesBack)
{
    // Set before the page opens, since without an account the send is refused before any mail is
    // made.
    Qel::Host::DeviceProfile::Set("email.account", "me@example.com");
    Screens([&](Pelago&, FormMain& main) {
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::AboutAmbrel, nullptr, -1, -1), E_SUCCESS);
        auto* about = Shown<FormAboutAmbrel>(main);
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about->GetEmailField(), nullptr);
        SaveScreen("about");
        Qel::Ui::UiDriver driver;
        // An empty address is refused.
        about->GetEmailField()->SetText(String(L"  "));
        size_t boxes = main.MsgBoxes().size();
        about->OnActionPerformed(*about->GetEmailField(), FormAboutAmbrel::kActionSend);
        ASSERT_TRUE(BoxShown(main, boxes, "Enter an e-mail address"));
        // A mail the outbox cannot take, and one the mail service reports
        // failed: told, the page stays and the field takes a new try.
        about->GetEmailField()->SetText(String(L"friend@example.org"));
        // Puts a plain file where the outbox folder belongs, so no mail can be stored in it. The
        // parent folder is made first because it may not exist yet.
        qeltest::RunShell("mkdir -p '" + HostPath("Messaging") + "' && rm -rf '" + HostPath("Messaging/Outbox") +
                          "' && echo x > '" + HostPath("Messaging/Outbox") + "'");
        boxes = main.MsgBoxes().size();
        about->OnActionPerformed(*about->GetEmailField(), FormAboutAmbrel::kActionSend);
        ASSERT_TRUE(BoxShown(main, boxes, "Failed to send the e-mail"));
        // Clears the way again; the real send further down needs to create the folder.
        qeltest::RunShell("rm -f '" + HostPath("Messaging/Outbox") + "'");
        boxes = main.MsgBoxes().size();
        // Hands the page a failed result directly, as no mail is under way at this point.
        about->OnEmailMessageSent(E_FAILURE);
        ASSERT_TRUE(BoxShown(main, boxes, "Failed to send the e-mail"));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::AboutAmbrel);
        EXPECT_TRUE(about->GetEmailField()->IsEnabled());
        // Typed and sent with the keypad's send key.
        about->GetEmailField()->SetText(String(L""));
        ASSERT_EQ(driver.Type(*about->GetEmailField(), String(L"friend@example.org")), E_SUCCESS);
        boxes = main.MsgBoxes().size();
        ASSERT_EQ(driver.PressKeypadAction(*about->GetEmailField()), E_SUCCESS);
        ASSERT_TRUE(BoxShown(main, boxes, "Sent"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Settings; }));
        // Joins all the mails in the outbox. If there are none the text is empty, and the checks
        // below fail and print it.
        std::string mail = qeltest::RunShell("cat '" + HostPath("Messaging/Outbox") + "'/* 2>/dev/null");
        EXPECT_NE(mail.find("friend@example.org"), std::string::npos) << mail;
        EXPECT_NE(mail.find("Download the browser plug-in at: https://apps.norwend-services.example/ambreldownload.html\n\n"),
                  std::string::npos) << mail;
        EXPECT_NE(mail.find("Welcome to Ambrel\n\n"), std::string::npos) << mail;
        // A leftover %s would mean that a placeholder in the mail's text was never filled in.
        EXPECT_EQ(mail.find("%s"), std::string::npos);
    });
}

// The address entered is a valid one, so the refusal can only be about the account. The page must
// stay open after it, and Skip remains the way onwards.
TEST_F(AboutTest, WithoutAnAccountTheSendIsRefusedAndTheFirstLaunchSkips)
{
    Qel::Host::DeviceProfile::Set("email.account", "");
    Screens([&](Pelago&, FormMain& main) {
        // The 1 opens the page as on a first launch, where the footer's right button is Skip.
        ASSERT_EQ(main.SwitchForm(FormId::AboutAmbrel, nullptr, 1, -1), E_SUCCESS);
        auto* about = Shown<FormAboutAmbrel>(main);
        ASSERT_NE(about, nullptr);
        about->GetEmailField()->SetText(String(L"friend@example.org"));
        size_t boxes = main.MsgBoxes().size();
        about->OnActionPerformed(*about->GetEmailField(), FormAboutAmbrel::kActionSend);
        ASSERT_TRUE(BoxShown(main, boxes, "Set up an e-mail account first"));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::AboutAmbrel);
        SaveScreen("about_first_launch");
        // Skip: the later-message, then the content box.
        boxes = main.MsgBoxes().size();
        const auto skip = about->GetFooter()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(skip.x + skip.width / 2, skip.y + skip.height / 2)), E_SUCCESS);
        // The box has to close before the page moves on, so it is awaited ahead of the form
        // change.
        ASSERT_TRUE(BoxShown(main, boxes, "You can send the plug-in link later from Settings"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
    });
}
