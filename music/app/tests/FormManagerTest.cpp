/*
 * Drives the FormManager of a launched app from screen to screen and checks which entries its
 * history holds afterwards. Go and Back change the screen and wait until the new one shows;
 * History flattens the stack into one string of form ids, so a single comparison covers both
 * content and order. The tests wait for the featured screen first, because leaving it supplies the
 * leading 1 of the expected strings. What a screen needs is put into DataManager before the
 * change, and the pushed entries are then read for it.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

// The helpers are static and take the FormManager that Launch hands to the test body. Their ASSERT
// macros return from the helper alone, so after a failed step the failure is recorded but the
// calling test runs on.
class FormManagerTest : public AppTest {
protected:
    // Runs from index 0, the oldest entry, upwards and puts a blank between the ids; no entries
    // give an empty string. The screen now shown isn't in it, since an entry is pushed when its
    // screen is left.
    static std::string History(const FormManager& forms) {
        std::string out;
        for (int i = 0; i < forms.GetHistoryCount(); ++i)
            out += (out.empty() ? "" : " ") + std::to_string(forms.GetHistoryAt(i)->m_formType);
        return out;
    }
    // With push left at true, the screen being left goes on the history before the new one shows.
    static void Go(FormManager& forms, FormType type, bool push = true) {
        ASSERT_TRUE(forms.SetCurrentForm(type, push, false));
        ASSERT_TRUE(WaitForm(type)) << int(type);
    }
    static void Back(FormManager& forms, FormType expected) {
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(expected)) << int(expected);
    }
};

}  // namespace

TEST_F(FormManagerTest, HistoryTabAndPlayerLoopRules) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        Go(forms, FORM_MY_MUSIC);   // another tab: the shown tab is pushed
        EXPECT_EQ(History(forms), "1");
        Go(forms, FORM_ALL_TRACKS);
        Go(forms, FORM_PLAYER);
        Back(forms, FORM_ALL_TRACKS);
        Go(forms, FORM_PLAYER);
        Back(forms, FORM_ALL_TRACKS);
        Go(forms, FORM_PLAYER);
        // Each back took its entry off again, so the repeated visits to the player leave one 37.
        // Here 1 is the featured tab, 3 my music and 37 all tracks; the player is shown and
        // therefore not listed.
        EXPECT_EQ(History(forms), "1 3 37");   // never all tracks, player, all tracks
        // Going forward instead of back would grow the history to 1, 3, 37, player, 37. The
        // repeated pair is dropped, which leaves 1 3 37 again.
        Go(forms, FORM_ALL_TRACKS);
        Go(forms, FORM_PLAYER);
        EXPECT_EQ(History(forms), "1 3 37");   // the pair collapses as soon as it repeats
        // Set to something other than -1 so that the reset on returning to the tab can be seen.
        forms.m_nSelectedMyAlbumIndex = 4;
        Back(forms, FORM_ALL_TRACKS);
        Back(forms, FORM_MY_MUSIC);   // a tab restored: history emptied, the chosen play list forgotten
        // A plain pop would have left the entry of the featured tab, 1, behind.
        EXPECT_EQ(History(forms), "");
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, -1);
        Back(forms, FORM_FEATURED);   // empty history: the featured tab

        // Ids that name no screen leave the shown one; so does a back on a tab.
        for (FormType none : {FormType(39), FormType(45), FormType(48), FormType(50), FormType(58), FormType(0),
                              FormType(69)}) {
            // The call reports true for these ids as well, so the shown form has to tell that
            // nothing changed. Running the loop for a moment gives a wrong change the time to show
            // up.
            ASSERT_TRUE(forms.SetCurrentForm(none, true, false));
            qeltest::RunLoopFor(std::chrono::milliseconds(20));
            EXPECT_EQ(ShownForm(), FORM_FEATURED) << int(none);
        }
        Qel::Ui::UiDriver driver;
        driver.PressBack();
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // the tab already shown: nothing
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
        EXPECT_EQ(History(forms), "");
        // Footer items count from 0, so item 1 is the genres tab. The tap pushes the tab being
        // left, and the history goes from empty to 1.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_GENRES));
        EXPECT_EQ(History(forms), "1");
    });
}

TEST_F(FormManagerTest, EntriesCarryWhatTheirScreensSave) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        DataManager& d = *DataManager::ms_this;
        d.SetSearchText(String("night"));
        d.SetSearchType(1);
        Go(forms, FORM_SEARCH);
        d.SetCurrentArtistID(String("77"));
        d.SetCurrentArtistName(String("Band"));
        Go(forms, 28);
        Go(forms, FORM_DISCLAIMER);
        Go(forms, 31);   // the disclaimer leaves no entry
        // Form 17 is the search screen, at index 1, and form 28 the artist's, at index 2; the
        // checks below read the saved values by these positions.
        EXPECT_EQ(History(forms), "1 17 28");
        EXPECT_EQ(forms.GetHistoryAt(1)->m_strSearchText, String("night"));
        EXPECT_EQ(forms.GetHistoryAt(1)->m_searchCategory, 1);
        EXPECT_EQ(forms.GetHistoryAt(2)->m_strArtistName, String("Band"));

        // Pops down to the entry of the given type and keeps that one: 28 goes, 17 stays on top.
        forms.PopHistoryStack(FormType(17));
        EXPECT_EQ(History(forms), "1 17");
        Go(forms, 28);
        Go(forms, 17);
        // The two moves before made the history 1 17 31 28. Removing by type takes 17 out of the
        // middle and leaves the entries above it, unlike the pop by type.
        forms.RemoveHistoryStack(FormType(17));
        EXPECT_EQ(History(forms), "1 31 28");
        forms.PopHistoryStack(FormType(25));   // not there: emptied
        EXPECT_EQ(History(forms), "");
        EXPECT_FALSE(forms.PushHistoryStack(nullptr));
        // The pop without a type hands its result to the caller, who deletes it. The history is
        // empty by now, so this also covers popping an empty stack.
        delete forms.PopHistoryStack();

        forms.SetTooltip(String("Added"));
        EXPECT_TRUE(forms.m_bTooltip);
        forms.SetTooltip(String());
        EXPECT_FALSE(forms.m_bTooltip);
    });
    // An index outside the list gives -1 on either side, before the first element as well as after
    // the last.
    IndexList list;
    list.m_list.Add(5);
    EXPECT_EQ(list.GetAt(0), 5);
    EXPECT_EQ(list.GetAt(-1), -1);
    EXPECT_EQ(list.GetAt(1), -1);
}

TEST_F(FormManagerTest, StandInScreensKeepTheirDuties) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_ENTRY")), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        EXPECT_EQ(History(forms), "1");
        EXPECT_NE(driver.FindByName(String(u"IDC_SEARCH_BAR")), nullptr);   // the search screen itself
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        Go(forms, FORM_ADD_CARD);

        // The types keep the order in which they are added, so row 1 of the list is the second
        // one, and 1 is the selection expected after the choice.
        DataManager::ms_this->AddPaymentCardType(String("VISA"), String("Visa"));
        DataManager::ms_this->AddPaymentCardType(String("MC"), String("Master"));
        // The card-type list hands its choice back to the screen below it.
        Go(forms, FORM_CARD_TYPE);
        auto* types = dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String(u"IDC_CARD_TYPE_LIST")));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(driver.ChooseListItem(*types, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ADD_CARD));
        EXPECT_EQ(DataManager::ms_this->GetSelectedCardType(), 1);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-add-card.png"), E_SUCCESS);   // an artifact
    });
}
