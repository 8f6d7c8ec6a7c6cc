// The back key on every music screen (the tour's, SonaraScreens.h), on
// every popup and on the box whose OK ends the application does what the
// screen's arrow or Cancel does, or the popup's declining button (Cancel,
// No, Close, an OK alone), or the box's OK: each row is opened on two fresh
// applications, left once by the back key and once by that control, and
// what the screen shows after (the current form's texts, or that the
// application ended) is compared. A screen with neither (a tab's own
// screen) stays as it was.
// A keypad open over a screen is closed by the first press, as the
// platform does; the play-list name screens' own test checks that.

#include <gtest/gtest.h>

#include "SonaraScreens.h"
#include "Form/Featured/FeaturedForm.h"
#include "Form/MyMusic/LocalTracksForm.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/PopupBackKeyCheck.h"

namespace {

struct BackKeyRow {
    std::string name;
    Open open;
    bool popup = false;
    bool box = false;   // a modal box, closed inside its wait
};

// The sign-in's Cancel is its keypad's command button.
const char* const kKeypadCancel[] = {"the sign-in", "the sign-in with the renewed-basket notice"};

void PrintTo(const BackKeyRow& row, std::ostream* os) { *os << row.name; }

std::vector<BackKeyRow> Rows() {
    std::vector<BackKeyRow> rows;
    for (const Screen& s : Screens()) rows.push_back({s.name, s.open});
    for (const Message& m : Messages())
        if (Popup(m) && m.type != E_POPUP_TYPE_LOADING)
            rows.push_back({m.name, [m](SonaraScreens& t) { ShowMessage(t, m, false); }, true});
        else if (m.shows == Shows::END_BOX)
            rows.push_back({m.name, [m](SonaraScreens& t) { ShowMessage(t, m, false); }, false, true});
    rows.push_back({"the device tracks' list-by popup",
                    [](SonaraScreens& t) {
                        t.DeviceTracks();
                        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
                    },
                    true});
    rows.push_back({"the purchased music's sort popup",
                    [](SonaraScreens& t) {
                        t.SignedIn(FORM_PURCHASED_LIST);
                        auto* form = dynamic_cast<PurchasedListForm*>(t.forms->m_pFrame->GetCurrentForm());
                        ASSERT_NE(form, nullptr);
                        form->OnActionPerformed(*form->GetFooter(), PurchasedListForm::kListByAction);
                    },
                    true});
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<BackKeyRow>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The popup's declining button: the last of a message popup's buttons, or
// the Cancel of a popup of a screen's own; null when no popup is up.
Qel::Ui::Control* DecliningButton() {
    if (SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup; p && p->GetShowState()) {
        Qel::Base::String name;
        name.Format(32, u"IDC_POPUP_BUTTON_%d", SimplePopup::GetButtonCount(p->GetType()) - 1);
        return Qel::Ui::UiDriver().FindByName(name);
    }
    return qeltest::PopupButton("Cancel");
}

Qel::Ui::Controls::Form* CurrentForm() {
    return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
}

// The field of the current form whose keypad is open, if any.
Qel::Ui::Controls::TextEditBase* OpenKeypadField() {
    std::vector<Qel::Ui::Control*> controls;
    if (Qel::Ui::Controls::Form* form = CurrentForm()) controls.push_back(form);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (auto* field = dynamic_cast<Qel::Ui::Controls::TextEditBase*>(controls[i]); field && field->IsKeypadOpen())
            return field;
        controls[i]->CollectChildren(controls);
    }
    return nullptr;
}

// Presses the screen's arrow (the footer's back button) or its Cancel (a
// footer or header item, or its keypad's command button), the keypad closed
// first where it covers them; false when it has neither.
bool PressArrowOrCancel(const std::string& row) {
    Qel::Ui::UiDriver driver;
    for (const char* name : kKeypadCancel)
        if (row == name) {
            Qel::Ui::Controls::TextEditBase* field = OpenKeypadField();
            EXPECT_NE(field, nullptr) << "no keypad is open";
            if (field)
                EXPECT_EQ(field->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_RIGHT), E_SUCCESS);
            return true;
        }
    // The search bar's Cancel, shown while it takes input.
    if (auto* bar = dynamic_cast<Qel::Ui::Controls::SearchBar*>(driver.FindByType("SearchBar"));
        bar && bar->GetMode() == Qel::Ui::Controls::SEARCH_BAR_MODE_INPUT) {
        const Qel::Graphics::Rectangle at = bar->GetAbsoluteBounds();
        EXPECT_EQ(driver.Tap(Qel::Graphics::Point(at.x + at.width - 60, at.y + at.height / 2)), E_SUCCESS);
        return true;
    }
    if (Qel::Ui::Controls::TextEditBase* field = OpenKeypadField()) field->HideKeypad();
    driver.Settle();
    Qel::Ui::Controls::Form* form = CurrentForm();
    if (!form) return false;
    if (form->GetFooter() && form->GetFooter()->IsBackButtonSet()) {
        EXPECT_EQ(driver.TapFooterBackButton(), E_SUCCESS) << driver.DumpTree();
        return true;
    }
    const std::string cancel = FormText::Text(u"STR_CANCEL").ToUtf8();
    if (Qel::Ui::Controls::Footer* footer = form->GetFooter())
        for (int i = 0; i < footer->GetItemCount(); ++i)
            if (footer->GetItemText(i).ToUtf8() == cancel) {
                EXPECT_EQ(driver.TapFooterItem(i), E_SUCCESS);
                return true;
            }
    if (Qel::Ui::Controls::Header* header = form->GetHeader())
        for (int i = 0; i < header->GetItemCount(); ++i)
            if (header->GetItemText(i).ToUtf8() == cancel) {
                EXPECT_EQ(driver.TapHeaderItem(i), E_SUCCESS);
                return true;
            }
    return false;
}

// Whether the screen has all it reads: it is shown (no switch pending), the
// play lists are read, no catalogue request runs or waits, no loading popup
// is up and the featured tab's strips hold their lists.
bool NothingLoads() {
    if (FormManager::ms_this->IsSwitchPending() || !MusicPlayer::ms_this->IsPlaylistLoaded()) return false;
    const RequestManager& requests = *RequestManager::ms_this;
    for (int i = 0; i < BaseRequestManager::kSlotCount; ++i)
        if (requests.GetRunningRequest(i)) return false;
    if (requests.GetWaitingCount() > 0 || requests.GetReservedWaitingCount() > 0) return false;
    if (SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup; p && p->GetType() == E_POPUP_TYPE_LOADING) return false;
    if (auto* featured = dynamic_cast<FeaturedForm*>(CurrentForm()))
        for (auto kind : {FeaturedPanel::TOP_ALBUMS, FeaturedPanel::TOP_TRACKS, FeaturedPanel::FEATURED_ALBUMS,
                          FeaturedPanel::NEW_RELEASES})
            if (FeaturedPanel* panel = featured->GetPanel(kind); panel && panel->IsLoading()) return false;
    return true;
}

// What the screen shows once it has all it reads.
std::string SettledScreen() {
    EXPECT_TRUE(qeltest::RunLoopUntil(NothingLoads, std::chrono::seconds(30))) << "the screen still loads";
    return qeltest::ScreenNow();
}

class SonaraBackKey : public SonaraScreens, public ::testing::WithParamInterface<BackKeyRow> {
protected:
    // Opens the row on a fresh application and leaves it by the back key or
    // by its control: what the screen shows after.
    std::string Leave(bool byBackKey) {
        SCOPED_TRACE(byBackKey ? "the back key" : "the arrow or Cancel");
        std::string after;
        UseDemoCatalogue();
        Launch({}, [&](Sonara&, FormManager& fm) {
            forms = &fm;
            ASSERT_TRUE(WaitFeatured());
            if (GetParam().box) {
                after = LeaveBox(byBackKey);
                return;
            }
            GetParam().open(*this);
            if (HasFatalFailure()) return;
            Settle();
            Qel::Ui::UiDriver driver;
            if (Qel::Ui::Control* button = DecliningButton()) {
                const std::string text = button->GetDisplayText().ToUtf8();
                declining_ = true;
                ASSERT_EQ(byBackKey ? driver.PressBack() : driver.Tap(*button), E_SUCCESS);
                EXPECT_EQ(qeltest::PopupButton(text), nullptr) << "the popup stayed up";
            } else if (byBackKey) {
                ASSERT_FALSE(GetParam().popup) << "no popup is up:\n" << driver.DumpTree();
                // A keypad open over the screen is closed by the first press.
                const FormType shown = ShownForm();
                const bool keypad = OpenKeypadField() != nullptr;
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                if (keypad) {
                    driver.Settle();
                    EXPECT_EQ(OpenKeypadField(), nullptr) << "the keypad stayed open";
                    EXPECT_EQ(ShownForm(), shown) << "the first press left the screen, its keypad open";
                    ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                }
            } else {
                ASSERT_FALSE(GetParam().popup) << "no popup is up:\n" << driver.DumpTree();
                arrow_ = PressArrowOrCancel(GetParam().name);
            }
            Settle();
            // A keypad a popup's answer left open or closed is no matter here.
            if (Qel::Ui::Controls::TextEditBase* field = OpenKeypadField()) field->HideKeypad();
            after = SettledScreen();
            after = std::to_string(ShownForm()) + after;
        });
        Qel::Content::MetadataFixtures::Clear();
        return after;
    }
    // Opens the row's box and closes it inside its wait by the back key or
    // by its lone button: what the screen shows after, or that the
    // application ended.
    std::string LeaveBox(bool byBackKey) {
        using Qel::Ui::Controls::MessageBox;
        bool closed = false;
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
            MessageBox::SetOpenHook(nullptr);   // only the row's box
            closed = true;
            const std::vector<int> buttons = box.GetButtonResults();
            EXPECT_EQ(buttons.size(), 1u) << "not a box with one button";
            if (byBackKey || buttons.empty()) EXPECT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            else EXPECT_EQ(box.PressButton(Qel::Base::String(MessageBox::GetResultText(buttons[0]))), E_SUCCESS);
        });
        GetParam().open(*this);
        MessageBox::SetOpenHook(previous);
        EXPECT_TRUE(closed) << "no box opened";
        if (Qel::Host::EventLoop::Main()->IsQuitting()) return "the application ended";
        return std::to_string(ShownForm()) + SettledScreen();
    }
    bool arrow_ = false;
    bool declining_ = false;
};

TEST_P(SonaraBackKey, DoesWhatTheArrowOrCancelDoes) {
    const std::string byControl = Leave(false);
    ASSERT_FALSE(HasFatalFailure());
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    const std::string byBackKey = Leave(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(byBackKey, byControl) << (GetParam().box ? "the box's OK"
                                        : declining_   ? "the popup's declining button"
                                        : arrow_       ? "the arrow or Cancel"
                                                       : "no arrow nor Cancel: the screen as it was");
}

INSTANTIATE_TEST_SUITE_P(Screens, SonaraBackKey, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
