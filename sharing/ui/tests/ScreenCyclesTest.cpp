// Every screen opened and left again and again, and screens replaced while
// their own callbacks or message boxes run: under the sanitizers these show
// forms that are not deleted, deleted twice or used after deletion. After
// each round the frame holds only the main form and the form shown.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "common/ScreenEvents.h"
#include "facebook/FormFacebookSignin.h"
#include "post/FormContentPost.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

// A content whose addresses refuse at once (nothing listens on port 9).
String Store(const wchar_t* type, const wchar_t* title)
{
    String id;
    PelagoContentManager::GetInstance()->SaveContent(id, String(type), String(L"http://127.0.0.1:9/page"),
                                                     String(L"http://127.0.0.1:9/picture.jpg"), String(title),
                                                     String(L"friend"), String(L"{1.5,2.5}Somewhere"));
    return id;
}

int FormsInFrame()
{
    Frame* frame = Frame::GetActiveFrame();
    return frame ? frame->GetControlCount() : 0;
}

}  // namespace

TEST_F(PelagoUiTest, EveryScreenOpenedAndLeftRepeatedly)
{
    Screens([&](Pelago&, FormMain& main) {
        const String ids[] = {Store(L"U", L"page"), Store(L"I", L"picture"), Store(L"V", L"video"), Store(L"T", L"note"),
                              Store(L"M", L"place"), Store(L"P", L"number")};
        struct Screen { int formId; const String* text; };
        const Screen screens[] = {
            {FormId::Settings, nullptr}, {FormId::ContentSelect, nullptr}, {FormId::ViewUrl, &ids[0]},
            {FormId::ViewImage, &ids[1]}, {FormId::ViewVideo, &ids[2]}, {FormId::ViewText, &ids[3]},
            {FormId::ViewLocation, &ids[4]}, {FormId::ViewNumber, &ids[5]}, {FormId::Versioninfo, nullptr},
            {FormId::Myaccount, nullptr}, {FormId::Request, nullptr}, {FormId::ContentPost, &ids[1]},
            {FormId::Inbox, nullptr}, {FormId::Friends, nullptr}, {FormId::ShareFriends, nullptr},
            {FormId::Facebook, nullptr}, {FormId::FacebookSignin, nullptr}, {FormId::ViewLocationFull, &ids[4]},
            {FormId::AboutAmbrel, nullptr}, {FormId::Debug, nullptr},
        };
        // Each screen straight after the one before, which goes as it comes.
        for (const Screen& s : screens) {
            ASSERT_EQ(main.SwitchForm(s.formId, s.text, -1, FormId::ContentBox), E_SUCCESS) << s.formId;
            EXPECT_EQ(main.GetCurrentFormId(), s.formId);
            qeltest::RunLoopFor(std::chrono::milliseconds(5));
            EXPECT_EQ(FormsInFrame(), 2) << s.formId;
        }
        // Some of them again, each left for the content box.
        for (int again : {2, 3, 10, 11, 15}) {
            const Screen& s = screens[again];
            ASSERT_EQ(main.SwitchForm(s.formId, s.text, -1, FormId::ContentBox), E_SUCCESS) << s.formId;
            qeltest::RunLoopFor(std::chrono::milliseconds(5));
            ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
            EXPECT_EQ(FormsInFrame(), 2) << s.formId;
        }
        ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(FormsInFrame(), 2);
    });
}

// After each screen change, and each tap on the content box, the main loop
// falls quiet: no screen keeps a timer or a task going by itself (contents
// whose addresses refuse at once, so nothing stays loading). The engine's
// content clock ticks every 2.5 s by design; between its ticks nothing runs.
TEST_F(PelagoUiTest, TheMainLoopGoesIdleAfterEachAction)
{
    Screens([&](Pelago&, FormMain& main) {
        const String ids[] = {Store(L"U", L"page"), Store(L"I", L"picture"), Store(L"T", L"note"),
                              Store(L"M", L"place"), Store(L"P", L"number")};
        // Boxes are answered as they open (scripted answers need no timer,
        // which would keep the loop awake), with Cancel: a retry offered
        // after a failed load is declined.
        StopAnsweringBoxes();
        for (int i = 0; i < 50; ++i) MessageBox::ScriptAnswer(MSGBOX_RESULT_CANCEL);
        ASSERT_TRUE(qeltest::LoopGoesIdle()) << "after the start";
        struct Screen { int formId; const String* text; };
        const Screen screens[] = {
            {FormId::ContentBox, nullptr}, {FormId::Settings, nullptr}, {FormId::ContentSelect, nullptr},
            {FormId::ViewUrl, &ids[0]}, {FormId::ViewImage, &ids[1]}, {FormId::ViewText, &ids[2]},
            {FormId::ViewLocation, &ids[3]}, {FormId::ViewNumber, &ids[4]}, {FormId::Versioninfo, nullptr},
            {FormId::Myaccount, nullptr}, {FormId::Inbox, nullptr}, {FormId::Friends, nullptr},
            {FormId::AboutAmbrel, nullptr}, {FormId::ContentBox, nullptr},
        };
        for (const Screen& s : screens) {
            ASSERT_EQ(main.SwitchForm(s.formId, s.text, -1, FormId::ContentBox), E_SUCCESS) << s.formId;
            EXPECT_TRUE(qeltest::LoopGoesIdle()) << "screen " << s.formId;
        }
        // Taps as a person makes them: the content box's tabs and back.
        Qel::Ui::UiDriver driver;
        for (int item : {1, 0}) {
            ASSERT_EQ(driver.TapFooterItem(item), E_SUCCESS) << item;
            EXPECT_TRUE(qeltest::LoopGoesIdle()) << "footer item " << item;
            if (main.GetCurrentFormId() != FormId::ContentBox) {
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                EXPECT_TRUE(qeltest::LoopGoesIdle()) << "back from footer item " << item;
            }
        }
        MessageBox::ClearScriptedAnswers();
    });
}

TEST_F(PelagoUiTest, ScreensReplacedInTheirOwnCallbacksAndBoxes)
{
    Screens([&](Pelago&, FormMain& main) {
        // A footer action that switches away inside its own callback.
        const String id = Store(L"I", L"picture");
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(main.SwitchForm(FormId::ViewImage, &id, -1, FormId::ContentBox), E_SUCCESS);
            ASSERT_EQ(main.SwitchForm(FormId::ContentPost, &id, -1, -1), E_SUCCESS);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ViewImage; }));
        }
        // A box whose form is replaced while it waits: when the wait
        // returns the old form does nothing more.
        StopAnsweringBoxes();
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::FacebookSignin, nullptr, -1, -1), E_SUCCESS);
        auto* signin = Shown<FormFacebookSignin>(main);
        ASSERT_NE(signin, nullptr);
        auto& loop = *Qel::Host::EventLoop::Current();
        bool replaced = false;
        loop.Post([&] {
            // Runs inside the box's wait.
            ASSERT_NE(MessageBox::GetOpenBox(), nullptr);
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
            replaced = true;
            MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK);
        });
        ASSERT_EQ(signin->GetIdField()->ShowKeypad(), E_SUCCESS);
        ASSERT_EQ(signin->GetIdField()->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT), E_SUCCESS);
        EXPECT_TRUE(replaced);
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::ContentBox);
        EXPECT_EQ(FormsInFrame(), 2);
        AnswerBoxes();
    });
}
