/*
 * Checks where popups, the loading animation, notices and the lists of my music are placed, and
 * how a popup's answer reaches its listener. The layout tests fill a PopupLayout by hand, call
 * Calculate and compare plain numbers, with no application running. The fixture tests do their
 * work inside the callback given to Launch, where UiDriver taps the controls and Answers collects
 * what is heard. Popups there share one global pointer, SimplePopup::ms_pGlobalSimplePopup, so the
 * order in which they are opened and closed matters from step to step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AppHarness.h"
#include "Control/LoadingAnimationRenderer.h"
#include "Control/SimplePopup.h"
#include "Form/Base/BaseForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/UiDriver.h"
#include "util/UtilText.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class ControlGeometryTest : public AppTest {};

// Notes each answer as a word and the popup's id, such as "no 8", so one comparison shows both
// which button was heard and which popup it came from. Popups are handed its address, so it has to
// outlive them.
class Answers : public IPopupEventListener {
public:
    std::function<void()> then;   // what the listener does inside its answer
    void OnPopupActionOk(int id) override {
        // Recorded before then runs, because then may close this popup or open another one.
        heard.push_back("ok " + std::to_string(id));
        // Calling an empty std::function throws, and most listeners here leave then unset.
        if (then) then();
    }
    void OnPopupActionClose(int id) override { heard.push_back("close " + std::to_string(id)); }
    void OnPopupActionCancel(int id) override { heard.push_back("cancel " + std::to_string(id)); }
    void OnPopupActionYes(int id) override { heard.push_back("yes " + std::to_string(id)); }
    void OnPopupActionNo(int id) override { heard.push_back("no " + std::to_string(id)); }
    std::vector<std::string> heard;
};

}  // namespace

// The rows can be recomputed by hand. The client is 40 narrower than the popup, and the popup is
// 50 taller than the client, or 116 with a title. A lone button is centred with 12 added: (348 -
// 170) / 2 + 12 = 101, and in the wide popup (420 - 170) / 2 + 12 = 137. Two buttons of 165 leave
// 18 of the 348 between them.
TEST(PopupLayoutTest, SizesFollowTextButtonsAndKind) {
    struct Case {
        int textWidth, lines, buttons;
        bool loading, title;
        // textX is centred with 20 added: (348 - 200) / 2 + 20 = 94. For the text 600 wide on a
        // 420 client the same sum would be -70, so 20 is expected instead.
        int popupWidth, clientWidth, clientHeight, popupHeight, buttonWidth, buttonsWidth, buttonX, textX;
    } cases[] = {
        // a one-line text 200 wide, one button: the narrowest popup, the button clamped to 170
        {200, 1, 1, false, false, 388, 348, 44 + 84, 44 + 84 + 50, 170, 170, 101, 94},
        // two buttons on a 348-wide client
        {300, 1, 2, false, false, 388, 348, 128, 178, 165, 348, 12, 44},
        // three buttons: the client grows by 164, the third button is BT wide
        {300, 1, 3, false, false, 388, 348, 44 + 164, 44 + 164 + 50, 165, 348, 12, 44},
        // loading: no button, 76 more
        {100, 1, 0, true, false, 388, 348, 44 + 76, 44 + 76 + 50, 0, 0, 0, 144},
        // a wide text of three lines with a title
        {600, 3, 1, false, true, 460, 420, 132 + 84, 132 + 84 + 116, 170, 170, 137, 20},
    };
    for (const Case& c : cases) {
        PopupLayout l;
        l.textWidth = c.textWidth;
        // The expected heights count on this value: 44 is one line of it and 132 is three.
        l.lineHeight = 44;
        l.lines = c.lines;
        l.buttons = c.buttons;
        l.loading = c.loading;
        l.hasTitle = c.title;
        l.Calculate();
        EXPECT_EQ(l.popupWidth, c.popupWidth) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.clientWidth, c.clientWidth) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.clientHeight, c.clientHeight) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.popupHeight, c.popupHeight) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.buttonWidth, c.buttonWidth) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.buttonsWidth, c.buttonsWidth) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.buttonX, c.buttonX) << c.textWidth << "/" << c.buttons;
        EXPECT_EQ(l.textX, c.textX) << c.textWidth << "/" << c.buttons;
    }
    PopupLayout tiny;   // shorter than 130: the client takes the rest
    tiny.textWidth = 100;
    tiny.lineHeight = 20;
    tiny.Calculate();
    // 130 is the least height of a popup. One line of 20 needs less, so the client is stretched to
    // 130 - 50 = 80.
    EXPECT_EQ(tiny.popupHeight, 130);
    EXPECT_EQ(tiny.clientHeight, 80);
    PopupLayout loading;
    loading.textWidth = 100;
    loading.lineHeight = 44;
    loading.loading = true;
    loading.Calculate();
    EXPECT_EQ(loading.animationX, (348 - 52) / 2 + 12);
    EXPECT_EQ(loading.animationY, 20);
    EXPECT_EQ(loading.textY, 20 + 24 + 44);
}

TEST(PopupLayoutTest, ButtonsOfEachType) {
    // The second button of CONTINUE_CANCEL carries 1705, the id that YES_NO uses for its second
    // button, and not the 1703 of the other cancel buttons. The value 9 matches no named row and
    // still gets one button, with the fallback id 1700.
    struct Case { PopupType type; int count; std::vector<int> actions; } cases[] = {
        {E_POPUP_TYPE_OK, 1, {1701}},          {E_POPUP_TYPE_CLOSE, 1, {1702}},
        {E_POPUP_TYPE_CANCEL, 1, {1703}},      {E_POPUP_TYPE_OK_CANCEL, 2, {1701, 1703}},
        {E_POPUP_TYPE_YES_NO, 2, {1704, 1705}}, {E_POPUP_TYPE_YES_NO_CANCEL, 3, {1704, 1705, 1703}},
        {E_POPUP_TYPE_CONTINUE_CANCEL, 2, {1701, 1705}}, {E_POPUP_TYPE_LOADING, 0, {}},
        {static_cast<PopupType>(9), 1, {1700}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimplePopup::GetButtonCount(c.type), c.count) << int(c.type);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(SimplePopup::GetButtonActionId(c.type, i), c.actions[i]);
        // c.count is one past the last button, so an index out of range gives 1700 too. For the
        // loading type that is already index 0.
        EXPECT_EQ(SimplePopup::GetButtonActionId(c.type, c.count), 1700);
    }
}

TEST(LoadingRendererTest, FramesCycleAndRowsCentre) {
    LoadingAnimationRenderer r;
    // Starting at -1 lets the first advance land on frame 0.
    EXPECT_EQ(r.GetLoadingFrame(), -1);
    r.SetNextLoadingFrame();
    EXPECT_EQ(r.GetLoadingFrame(), 0);
    // Ten steps from 0 lead back to 0, so the frames run from 0 to 9.
    for (int i = 0; i < 10; ++i) r.SetNextLoadingFrame();
    EXPECT_EQ(r.GetLoadingFrame(), 0);
    r.SetLoadingFrame(10);
    EXPECT_EQ(r.GetLoadingFrame(), 0);
    Qel::Graphics::Dimension extent;
    Util::GetTextExtent(38, String("Loading..."), extent, Qel::Graphics::FONT_STYLE_PLAIN);
    Qel::Graphics::Rectangle label, icon;
    LoadingAnimationRenderer::GetLoadingItemRect(String("Loading..."), label, icon);
    // Icon (52), gap (10) and text form one row centred on x = 240. A text 138 wide gives h = 100:
    // the icon starts at 140, the label at 202, and the row ends at 340. Vertically both are
    // centred on 50.
    int h = (extent.width + 62) / 2;
    EXPECT_EQ(icon, Qel::Graphics::Rectangle(240 - h, 24, 52, 52));
    EXPECT_EQ(label, Qel::Graphics::Rectangle(302 - h, 30, extent.width, 40));
}

TEST_F(ControlGeometryTest, PopupAnswersAndNoticesOnAScreen) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        auto* form = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        ASSERT_NE(form, nullptr);
        Answers first, second;
        EXPECT_EQ(SimplePopup::CreateAndShow(form, &first, 7, String(), String("Replace?"), E_POPUP_TYPE_YES_NO), 0);
        EXPECT_EQ(SimplePopup::CreateAndShow(form, &second, 8, String(), String("Sure?"), E_POPUP_TYPE_CONTINUE_CANCEL), 0);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("Cancel"))), E_SUCCESS);
        EXPECT_TRUE(first.heard.empty());   // only the newest popup's listener hears
        ASSERT_EQ(second.heard.size(), 1u);
        // The button reads Cancel, but its action is 1705, so the answer arrives through
        // OnPopupActionNo.
        EXPECT_EQ(second.heard[0], "no 8");
        EXPECT_EQ(SimplePopup::CreateAndShow(form, &first, 9, String(), String("Wait"), E_POPUP_TYPE_LOADING), 0);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-loading-popup.png"), E_SUCCESS);   // an artifact
        SimplePopup::ClosePopup();
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);

        // A listener that closes the popup, or opens the next one, inside its answer.
        Answers chain;
        // Popup 11 is made while popup 10 is still delivering its answer. Finishing off popup 10
        // must not clear the global pointer, which by then belongs to popup 11.
        chain.then = [&] { SimplePopup::CreateAndShow(form, &first, 11, String(), String("Next"), E_POPUP_TYPE_OK); };
        SimplePopup::CreateAndShow(form, &chain, 10, String(), String("First"), E_POPUP_TYPE_OK);
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("OK"))), E_SUCCESS);
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        chain.then = [] { SimplePopup::ClosePopup(); };
        // Popup 11 is replaced here unanswered, and it would have reported to first. So chain ends
        // with two entries, "ok 10" and "ok 12".
        SimplePopup::CreateAndShow(form, &chain, 12, String(), String("Again"), E_POPUP_TYPE_OK);
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("OK"))), E_SUCCESS);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(chain.heard.size(), 2u);

        // The don't-show-again choice is kept in the registry.
        Answers asked;
        EXPECT_EQ(SimplePopup::CreateAndShow(form, &asked, 1, String(), String("Tip"), E_POPUP_TYPE_OK, true,
                                             String("REG_TIP")), 0);
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        const PopupLayout& l = popup->GetLayout();
        Qel::Graphics::Rectangle bounds = popup->GetAbsoluteBounds();
        Qel::Graphics::Rectangle client = popup->GetClientAreaBounds();
        // checkX and checkY count from the client area, so the offsets of popup and client are
        // added to reach a screen point. The extra 10 moves the tap from the corner into the box.
        Qel::Graphics::Point box(bounds.x + client.x + l.checkX + 10, bounds.y + client.y + l.checkY + 10);
        ASSERT_EQ(driver.Tap(box), E_SUCCESS);
        EXPECT_TRUE(popup->IsCheckSelected());
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("OK"))), E_SUCCESS);
        EXPECT_EQ(asked.heard.size(), 1u);
        EXPECT_EQ(SimplePopup::CreateAndShow(form, &asked, 1, String(), String("Tip"), E_POPUP_TYPE_OK, true,
                                             String("REG_TIP")), 2);

        // Notices: a short one in the smallest panel, three lines grow upwards.
        NotifyPanel* notice = form->GetNotifyPanel();
        ASSERT_NE(notice, nullptr);
        form->ShowNotification(String("OK"), -1, 2000);
        EXPECT_EQ(notice->GetBounds(), Qel::Graphics::Rectangle(80, 500, 320, 70));
        String longText("A notice long enough to need three lines on the panel of this screen");
        // Guards the numbers below: three lines of 32 make 96, and the two lines beyond the first
        // lift the top by 64, from 500 to 436.
        ASSERT_EQ(Util::GetTextLineCount(32, 440, longText, Qel::Graphics::FONT_STYLE_PLAIN), 3);
        form->ShowNotification(longText, -1, 2000);
        EXPECT_EQ(notice->GetTextHeight(), 96);
        EXPECT_EQ(notice->GetBounds().y, 500 - 64);
        EXPECT_TRUE(notice->GetShowState());
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !notice->GetShowState(); }));
    });
}

// The lists of my music end at the footer's top, none runs under it.
TEST_F(ControlGeometryTest, MyMusicListsStopAtTheFooter) {
    AcceptDisclaimer();
    std::vector<std::string> tracks = WriteTracks({"One", "Two", "Three"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        for (const std::string& path : tracks) ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
        forms.m_nSelectedMyAlbumIndex = 0;
        for (FormType type : {FORM_MY_MUSIC, FORM_ALL_TRACKS, FORM_MY_ALBUM}) {
            SCOPED_TRACE(static_cast<int>(type));
            forms.SetCurrentForm(type, false, false);
            ASSERT_TRUE(WaitForm(type));
            Qel::Ui::UiDriver().Settle();
            auto* form = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
            ASSERT_TRUE(form && form->GetFooter() && form->GetBasePanel());
            // The screen's list, shown or (while it is empty) not.
            Qel::Ui::Control* list = nullptr;
            // Takes the first direct child of the base panel whose type name contains "List"; a
            // list nested deeper would not be found.
            for (int i = 0; i < form->GetBasePanel()->GetControlCount() && !list; ++i) {
                Qel::Ui::Control* c = form->GetBasePanel()->GetControl(i);
                if (std::string(c->GetTypeName()).find("List") != std::string::npos) list = c;
            }
            ASSERT_NE(list, nullptr);
            Qel::Graphics::Rectangle r = list->GetAbsoluteBounds();
            // Both bounds are absolute, because list and footer have different parents and their
            // own coordinates could not be compared.
            EXPECT_LE(r.y + r.height, form->GetFooter()->GetAbsoluteBounds().y);
        }
    });
    // A failed ASSERT inside the callback leaves only the callback, so this cleanup still runs.
    Qel::Content::MetadataFixtures::Clear();
}
