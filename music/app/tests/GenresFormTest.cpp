/*
 * Checks the genres tab: the rows it shows, that it sends no requests, and where a chosen genre,
 * the search bar and the basket button lead. Open brings the tab up and lets it settle before the
 * rows are read. The second test follows the albums held in DataManager, which stay there when the
 * albums screen is left and are reused or dropped depending on the genre chosen next.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/Genres/GenresForm.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;

namespace {

// Null while another screen is shown; looked up again at each call, since the tests leave the tab
// and return to it.
GenresForm* Shown() { return dynamic_cast<GenresForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class GenresFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // Uses EXPECT because the ASSERT macros need a function that returns void. The change isn't
    // pushed, so the featured tab leaves no history entry.
    GenresForm& Open(FormManager& forms) {
        EXPECT_TRUE(WaitFeatured());
        forms.SetCurrentForm(FORM_GENRES, false, false);
        EXPECT_TRUE(WaitForm(FORM_GENRES));
        Qel::Ui::UiDriver().Settle();
        return *Shown();
    }
};

}  // namespace

// Eighteen genres with pictures and names; no request of the tab's own.
TEST_F(GenresFormTest, TheEighteenGenresShowWithTheirPictures) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        GenresForm& form = Open(forms);
        // Counted once the tab is up, so the requests of the featured tab don't enter the
        // comparison at the end.
        int before = static_cast<int>(Emulator().Requests().size());
        EXPECT_EQ(form.GetHeader()->GetTitleText().ToUtf8(), "Genres");
        EXPECT_EQ(form.GetList()->GetItemCount(), 18);
        EXPECT_EQ(form.GetList()->GetRowText(0).ToUtf8(), "Pop");
        EXPECT_EQ(form.GetList()->GetRowText(1).ToUtf8(), "Rock");
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-genres.png"), E_SUCCESS);   // an artifact
        // Row 17 is the last of the eighteen, counted from 0. Its item is made by hand, so it
        // needn't be scrolled into view, and is given back through DeleteItem with the same
        // arguments.
        auto* item = form.CreateItem(17, 480);
        EXPECT_NE(item->GetText().ToUtf8().find("Classical"), std::string::npos) << item->GetText().ToUtf8();
        form.DeleteItem(17, item, 480);
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(static_cast<int>(Emulator().Requests().size()), before);
    });
}

// The same genre again keeps its albums; another drops them first; the
// search bar and the header buttons open their screens.
TEST_F(GenresFormTest, AGenreOpensItsAlbumsAndTheBarsLeadOn) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*Shown()->GetList(), 1), E_SUCCESS);   // rock
        ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
        EXPECT_EQ(Data().GetSelectedGenre(), GENRE_ROCK);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetGenreTopAlbumCount() > 0; },
                                          std::chrono::milliseconds(20000)));
        // The order matters: rock, row 1, was chosen above, so choosing it again must keep its
        // albums; pop, row 0, must then drop them.
        struct Step { int row; bool kept; } steps[] = {{1, true}, {0, false}};
        for (const Step& s : steps) {
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_GENRES));
            Qel::Ui::UiDriver().Settle();
            int held = Data().GetGenreTopAlbumCount();
            // With no albums held, keeping and dropping them would look the same.
            ASSERT_GT(held, 0);
            // Calls the handler itself so that the count can be read before the event loop runs
            // again. For pop the 0 can be seen only until the new albums arrive.
            Shown()->OnListViewItemStateChanged(*Shown()->GetList(), s.row, -1,
                                                Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            EXPECT_EQ(Data().GetGenreTopAlbumCount(), s.kept ? held : 0) << s.row;
            ASSERT_TRUE(WaitForm(FORM_GENRE_ALBUMS));
            // Waits for albums again, because the next step needs some to be held.
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetGenreTopAlbumCount() > 0; },
                                              std::chrono::milliseconds(20000)));
        }
        EXPECT_EQ(Data().GetSelectedGenre(), GENRE_POP);
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_GENRES));
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_ENTRY")), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_GENRES));
        Shown()->OnActionPerformed(*Shown()->GetHeader(), GenresForm::kBasketAction);
        ASSERT_TRUE(WaitForm(FORM_BASKET));
    });
}
