/*
 * Runs the app and checks the album details page, form 35, through the form on screen. The page
 * takes its album from the data manager's current album ID, so a test sets that ID before opening
 * the form. What the header and footer offer depends on the form the page was opened over, while
 * the text box depends on the album being held as a featured one.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/Common/AlbumInfoForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"

using Qel::Base::String;

namespace {

// Null when the current form is of another type, so callers wait for form 35 before using the
// result.
AlbumInfoForm* Shown() { return dynamic_cast<AlbumInfoForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class AlbumInfoFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // A featured album held with a description holding a web address.
    static void Feature(const char* id) {
        auto* f = new FeaturedAlbum();
        f->m_strID = String(id);
        f->m_strTitle = String("Pick");
        f->m_strDescription = String("A fine record, see http://example.com & more");
        Data().AddFeaturedAlbum(f);
    }
    // The ID is set only once the form below is up, so nothing that form does while opening can
    // replace it. A failed ASSERT here leaves this helper only, and the calling test goes on.
    static void OpenOver(FormManager& forms, FormType below, const char* album) {
        forms.SetCurrentForm(below, true, false);
        ASSERT_TRUE(WaitForm(below));
        Data().SetCurrentAlbumID(String(album));
        forms.SetCurrentForm(35, true, false);
        ASSERT_TRUE(WaitForm(35));
        Qel::Ui::UiDriver().Settle();
    }
};

}  // namespace

// The description as plain text, the basket button and the three actions;
// back from an action the page is rebuilt for the same album.
TEST_F(AlbumInfoFormTest, AFeaturedAlbumsDescriptionAndItsWays) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Feature("7999");
        OpenOver(forms, FORM_MY_MUSIC, "7999");
        AlbumInfoForm& form = *Shown();
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Album details");
        ASSERT_NE(form.GetTextBox(), nullptr);
        EXPECT_EQ(form.GetTextBox()->GetText().ToUtf8(), "A fine record, see http://example.com & more");
        // With no link types set, the web address in the description stays plain text.
        EXPECT_EQ(form.GetTextBox()->GetAutoLinkMask(), 0u);
        EXPECT_TRUE(form.GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_RIGHT));
        EXPECT_EQ(form.GetFooter()->GetItemCount(), 3);
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-album-info.png"), E_SUCCESS);
        // The basket button's action goes through the same handler as the three footer actions, so
        // one table covers all four.
        struct Step { int action; FormType to; } steps[] = {
            {AlbumInfoForm::kSearchAction, FORM_SEARCH}, {AlbumInfoForm::kPlaylistAction, 26},
            {AlbumInfoForm::kToBasketAction, 27}, {AlbumInfoForm::kBasketAction, FORM_BASKET}};
        // Shown() is asked anew at each use because going back rebuilds the page, and the
        // reference taken above may no longer be the form on screen.
        for (const Step& s : steps) {
            Shown()->OnActionPerformed(*Shown()->GetFooter(), s.action);
            ASSERT_TRUE(WaitForm(s.to)) << s.action;
            // Without this change the ID would still be 7999 on return, and the check below could
            // not tell whether the page restored it.
            Data().SetCurrentAlbumID(String("7001"));   // another screen moved on
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(35)) << s.action;
            EXPECT_EQ(Data().GetCurrentAlbumID(), String("7999")) << s.action;
            ASSERT_NE(Shown()->GetTextBox(), nullptr) << s.action;
        }
    });
}

// Not a featured album: no text. From the basket's album screen: neither
// the basket button nor the actions.
TEST_F(AlbumInfoFormTest, NoTextAndTheBasketsWay) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // No featured album 1234 is added, so there is no description to show, yet the footer
        // keeps its three actions.
        OpenOver(forms, FORM_MY_MUSIC, "1234");
        EXPECT_EQ(Shown()->GetTextBox(), nullptr);
        EXPECT_EQ(Shown()->GetFooter()->GetItemCount(), 3);
        Feature("7998");
        Data().SetCurrentAlbumID(String("7998"));
        forms.SetCurrentForm(FORM_BASKET_ALBUM_DETAIL, true, false);
        ASSERT_TRUE(WaitForm(FORM_BASKET_ALBUM_DETAIL));
        // Set again so that page 35 opens for 7998 whatever the basket's album screen left as the
        // current album.
        Data().SetCurrentAlbumID(String("7998"));
        forms.SetCurrentForm(35, true, false);
        ASSERT_TRUE(WaitForm(35));
        EXPECT_FALSE(Shown()->GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_RIGHT));
        EXPECT_EQ(Shown()->GetFooter()->GetItemCount(), 0);
        // The text is there, so the missing button and actions come from the form below and not
        // from an unknown album.
        ASSERT_NE(Shown()->GetTextBox(), nullptr);
    });
}
