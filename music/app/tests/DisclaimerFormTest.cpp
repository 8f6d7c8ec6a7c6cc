/*
 * Tests the terms of use from the file's text to the screen. DisclaimerText::Parse is first fed
 * strings directly, to fix which files are accepted and which language is picked. The fixture
 * tests then launch the application without accepting the terms beforehand, so that DisclaimerForm
 * comes up, or the message screen when the file gives no usable text. After Launch returns, two of
 * them read the stored registry file to see that no acceptance was written.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/Common/DisclaimerForm.h"
#include "Form/Common/DisclaimerText.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "Qel/Ui/UiDriver.h"
#include "util/UtilFile.h"

using Qel::Base::String;

namespace {

// Null when the current form is of another type, so the tests wait for FORM_DISCLAIMER before they
// dereference the result.
DisclaimerForm* Shown() { return dynamic_cast<DisclaimerForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

// Whether the readable-text report judges the terms themselves, not only the
// bars around them.
bool TermsReported(const Qel::Ui::UiDriver& driver) {
    // One finding is enough, but it must be both the terms' own text box and readable. A readable
    // header or footer does not count.
    for (const Qel::Ui::TextFinding& f : driver.TextReport())
        if (f.path.find("IDC_DISCLAIMER_TEXT") != std::string::npos && f.IsReadable()) return true;
    return false;
}

// One input for Parse and what is expected of it. text and used are compared only when ok is true;
// in the other rows they are fillers.
struct Variant {
    const char* name;
    std::string file;
    const char* lang;
    bool ok;
    const char* text;
    const char* used;
};

}  // namespace

// What the file may hold and what is shown of it.
TEST(DisclaimerTextTest, FileVariants) {
    // Holds English and German but no French, so asking for "fr" shows the fallback and asking for
    // "de" shows that English, though first in the file, does not win.
    const std::string both = "<?xml version=\"1.0\"?><disclaimer><en>Hello</en><de>Hallo</de></disclaimer>";
    Variant variants[] = {
        {"own language", both, "de", true, "Hallo", "de"},
        {"fallback to English", both, "fr", true, "Hello", "en"},
        {"no language asked", both, "", true, "Hello", "en"},
        {"neither", "<disclaimer><de>Hallo</de></disclaimer>", "fr", false, "", ""},
        {"no root", "<other><en>Hello</en></other>", "en", false, "", ""},
        {"root not first", "<x/><disclaimer><en>Late</en></disclaimer>", "en", true, "Late", "en"},
        {"bare ampersand", "<disclaimer><en>Rock & roll</en></disclaimer>", "en", true, "Rock & roll", "en"},
        {"written entity shown as written", "<disclaimer><en>a &amp; b</en></disclaimer>", "en", true, "a &amp; b",
         "en"},
        {"backslash-n breaks", "<disclaimer><en>one\\ntwo</en></disclaimer>", "en", true, "one\ntwo", "en"},
        {"real break stays", "<disclaimer><en>one\ntwo  three</en></disclaimer>", "en", true, "one\ntwo  three", "en"},
        {"a format stays text", "<disclaimer><en>100% %s %n</en></disclaimer>", "en", true, "100% %s %n", "en"},
        {"empty element", "<disclaimer><en></en></disclaimer>", "en", true, "", "en"},
        {"not UTF-8", "<disclaimer><en>\xff\xfe</en></disclaimer>", "en", false, "", ""},
        {"not XML", "just words", "en", false, "", ""},
        {"empty", "", "en", false, "", ""},
    };
    for (const Variant& v : variants) {
        String text, used;
        // text and used are fresh in each turn, so a value left by the previous variant cannot
        // pass as this one's result. An element that is present but empty counts as success with
        // empty text, while a missing one is a failure.
        EXPECT_EQ(DisclaimerText::Parse(v.file, String(v.lang), text, used), v.ok) << v.name;
        // What Parse leaves in its outputs after a failure is not fixed by this test.
        if (!v.ok) continue;
        EXPECT_EQ(text.ToUtf8(), v.text) << v.name;
        EXPECT_EQ(used.ToUtf8(), v.used) << v.name;
    }
}

namespace {

class DisclaimerFormTest : public sonaratest::AppTest {};

}  // namespace

// The shipped file in the phone's language, English elsewhere; Back ends
// the application and stores nothing.
TEST_F(DisclaimerFormTest, TheShippedTextInThePhonesLanguage) {
    struct Case { const char* language; const char* start; } cases[] = {
        {"deu", "Nutzungsbedingungen von Sonara\n\n"}, {"fra", "Sonara terms of use\n\n"}};
    for (const Case& c : cases) {
        // Set before Launch so that the application starts in this language. The profile takes
        // three-letter codes, while Parse is asked with two-letter ones such as "de".
        Qel::Host::DeviceProfile::Set("settings.Language", c.language);
        Launch({}, [&](Sonara&, FormManager&) {
            ASSERT_TRUE(WaitForm(FORM_DISCLAIMER)) << c.language;
            DisclaimerForm& form = *Shown();
            // rfind with position 0 can match only at the very start, so this is a test for a
            // prefix. The whole text is printed when it fails.
            EXPECT_EQ(form.GetText().ToUtf8().rfind(c.start, 0), 0u) << form.GetText().ToUtf8();
            EXPECT_NE(form.GetText().ToUtf8().find(" & "), std::string::npos);   // a bare ampersand in the file
            // The title is the same English one in both turns, even above the German text.
            EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Terms of use");
            EXPECT_EQ(form.GetFooter()->GetItemCount(), 1);
            Qel::Ui::UiDriver driver;
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-disclaimer-" + c.language + ".png"), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);   // the application ends
        });
        // Leaving with Back must not count as consent. The second turn relies on this as well,
        // since it waits for the terms to be shown again.
        EXPECT_EQ(ReadFile("Home/.appregistry.ini").find("REG_SONARA_DISCLAIMER=1"), std::string::npos) << c.language;
    }
    // The loop leaves the setting at "fra", which must not carry over into what runs next.
    Qel::Host::DeviceProfile::Set("settings.Language", "");
}

// The text fills the client area between the bars and scrolls: its last
// paragraph can be brought up and read.
TEST_F(DisclaimerFormTest, TheTextFitsTheClientAreaAndScrollsToItsEnd) {
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitForm(FORM_DISCLAIMER));
        Qel::Ui::UiDriver driver;
        driver.Settle();
        DisclaimerForm& form = *Shown();
        auto* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(driver.FindByName(String(u"IDC_DISCLAIMER_PANEL")));
        auto* box = dynamic_cast<Qel::Ui::Controls::TextBox*>(driver.FindByName(String(u"IDC_DISCLAIMER_TEXT")));
        ASSERT_TRUE(panel && box);
        Qel::Graphics::Rectangle client = form.GetClientAreaBounds();
        EXPECT_EQ(panel->GetAbsoluteBounds().y, client.y);
        EXPECT_EQ(panel->GetAbsoluteBounds().height, client.height) << "down to the footer";
        // A box as tall as its text has nothing to scroll in itself, so the moving is left to the
        // panel around it.
        EXPECT_EQ(box->GetHeight(), box->GetTextHeight()) << "as tall as its text";
        // Needed for the scrolling part below: a text that fitted the client area would leave
        // nothing to drag.
        EXPECT_GT(box->GetHeight(), client.height) << "the shipped text is longer than the screen";
        qeltest::ExpectScreenReadable(driver, "the terms");
        EXPECT_TRUE(TermsReported(driver)) << driver.TextReportLines();
        // Each drag moves the finger up by 400, and two are made because one may not reach the
        // end. A much longer shipped text could need more of them.
        ASSERT_EQ(driver.Drag(Qel::Graphics::Point(240, 600), Qel::Graphics::Point(240, 200)), E_SUCCESS);
        ASSERT_EQ(driver.Drag(Qel::Graphics::Point(240, 600), Qel::Graphics::Point(240, 200)), E_SUCCESS);
        driver.Settle();
        // The furthest position is where the bottoms of text and panel meet. A box 1300 tall in a
        // client area of 700 would stop at 600, however far the finger went on.
        EXPECT_EQ(panel->GetScrollPosition(), box->GetHeight() - client.height) << "at its end";
        qeltest::ExpectScreenReadable(driver, "the end of the terms");
        EXPECT_TRUE(TermsReported(driver)) << driver.TextReportLines();
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-disclaimer-end.png"), E_SUCCESS);
    });
}

// A disclaimer that cannot be read is never skipped: the message screen
// says so and the application ends.
TEST_F(DisclaimerFormTest, AnUnreadableFileEndsOnTheMessageScreen) {
    // Two ways to fail: an empty file, which has no root element, and a sound one that offers
    // neither English nor, unless the phone is set to French, the phone's language.
    for (const char* content : {"", "<disclaimer><fr>Bonjour</fr></disclaimer>"}) {
        WriteFile("Res/String/disclaimer.xml", content);
        Launch({}, [&](Sonara&, FormManager& forms) {
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return forms.m_currentFormType == FORM_DUMMY; })) << content;
            EXPECT_EQ(forms.m_strTerminationMessage.ToUtf8(),
                      "The terms of use cannot be shown, so Sonara cannot start. Install it again.");
        });
        // Failing to show the terms must not be stored as having accepted them.
        EXPECT_EQ(ReadFile("Home/.appregistry.ini").find("REG_SONARA_DISCLAIMER=1"), std::string::npos);
    }
}
