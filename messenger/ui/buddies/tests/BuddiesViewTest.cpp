// The buddies tab on seeded stores: list order x picker mode -> sections
// and rows; a collapsed section across a new form; the literal search; the
// pickers' limits and results; favourites at 49 and 50. Screens are dumped
// as PNG artifacts.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "BuddyServerInfoBean.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitConst.h"
#include "MediaFormFixture.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/Database.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "TurnCheck.h"
#include "VerifyTestFixture.h"
#include "qeltest/FormTour.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

BuddiesView* Shown(const char* name) {
    BuddiesView* view = nullptr;
    qeltest::RunLoopUntil([&] {
        auto* form = TheFrame()->GetCurrentForm();
        view = form && form->GetName() == String(name) ? dynamic_cast<BuddiesView*>(form) : nullptr;
        return view != nullptr;
    });
    return view;
}

class BuddiesViewTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        if (!InitialAppParent::IdentifyfyFile()) InitialAppParent::InitalReg();
        InitConst::LIST_BY = 0;
        InitConst::SAVED_OPENCLOSE = "#";
        BuddiesView::checkMoveTab = 0;
        for (const char* key : {"IDS_COMMON_MAXIMUM_NUMBER", "IDS_BUDDY_BUDDIES_L", "IDS_COMMON_NUMBER_ITEM_SELECTED"})
            StringTable::ms_this.SetString(key, String(key) + String(" %d"));
        StringTable::ms_this.SetString("IDS_GROUP_NAME_NOT_ASSIGNED", "Not assigned");
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        InitConst::LIST_BY = 0;
        InitConst::SAVED_OPENCLOSE = "#";
        VerifyTestFixture::TearDown();
    }
    // Runs the body with the store seeded and the tab (or a picker) shown.
    void OnTab(const std::function<void(DbManager&)>& seed, int mode,
               const std::function<void(DbManager&, BuddiesView&, Qel::Ui::UiDriver&)>& body) {
        OnMainLoop(false, [&] {
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            app->__pDbManager = new DbManager();
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            seed(*app->__pDbManager);
            auto* tab = new BuddiesView();
            BaseForm::InitStartForm(tab);
            BuddiesView* view = Shown("BUDDY");
            ASSERT_NE(view, nullptr);
            if (mode != 0) {
                auto* picker = new BuddiesView();
                picker->Start(mode);
                BaseForm::PushForm(picker);
                view = Shown("BUDDY_SELECT");
                ASSERT_NE(view, nullptr);
            }
            Qel::Ui::UiDriver driver;
            body(*app->__pDbManager, *view, driver);
        });
        // The next case seeds a store of its own.
        DbAdapter().DBDestruct();
        Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
    }
    static int Friend(DbManager& db, const std::string& id, const std::string& name) {
        BuddyServerInfoBean bean;
        bean.SetBuddyID(String::FromUtf8(id));
        bean.SetName(String::FromUtf8(name));
        db.InsertBuddyInfo(&bean);
        return db.GetBuddyNO(String::FromUtf8(id));
    }
    static void Seed(DbManager& db) {
        int anna = Friend(db, "a1", "anna");
        Friend(db, "b1", "Bob");
        Friend(db, "b2", "bert");
        Friend(db, "k1", "\xea\xb0\x95\xeb\xaf\xbc");              // a syllable of the first consonant
        Friend(db, "k2", "\xea\xb9\x8c\xec\xb9\x98");              // the doubled first consonant
        db.SetFavorite(anna, true);
    }
    static std::string Sections(BuddiesView& view) {
        std::string out;
        for (size_t i = 0; i < view.__sectionTitles.size(); ++i)
            out += (i ? "|" : "") + view.__sectionTitles[i].ToUtf8() + ":" + std::to_string(view.__sectionCounts[i]);
        return out;
    }
    static Qel::Ui::Controls::ListView& List(Qel::Ui::UiDriver& driver) {
        return *dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String("IDC_BUDDY_LIST")));
    }
};

// (list order, mode) -> sections and the rows shown: one header per
// section, its buddies, the count row except in the invite, hide and
// group pickers.
TEST_F(BuddiesViewTest, SectionsAndRowsFollowTheListOrderAndTheMode) {
    const std::string hangul = "\xe1\x84\x80";   // the single first consonant
    struct Case {
        int listBy, mode;
        std::string sections;
        int rows;
    } cases[] = {
        // The store splits the initials as written; the doubled consonant joins the single one.
        {0, 0, "Favorites:1|a:1|b:1|B:1|" + hangul + ":2", 5 + 6 + 1},
        {1, 0, "Favorites:1|Not assigned:5", 2 + 6 + 1},
        {2, 0, "Favorites:1|None:5", 2 + 6 + 1},
        {0, BuddiesView::MODE_CHOOSE_HIDE, "Favorites:1|A:1|B:2|\xea\xb0\x95:1|\xea\xb9\x8c:1", 5 + 6},
    };
    for (const Case& c : cases) {
        InitConst::LIST_BY = c.listBy;
        OnTab(Seed, c.mode, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
            EXPECT_EQ(Sections(view), c.sections) << c.listBy << " " << c.mode;
            EXPECT_EQ(view.GetItemCount(), c.rows) << c.listBy << " " << c.mode;
            EXPECT_EQ(List(driver).GetItemCount(), c.rows);
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-" + std::to_string(c.listBy) + "-" +
                                     std::to_string(c.mode) + ".png"),
                      E_SUCCESS);
        });
    }
}

// Buddies in a group and ranked by this week's talks: the group and grade
// orders make a section per group (the rest not assigned) and per grade
// (highest first, the unranked last).
TEST_F(BuddiesViewTest, GroupsAndGradesMakeTheirOwnSections) {
    StringTable::ms_this.SetString("IDS_GROUP_NAME_FAMILY", "Family");
    auto seed = [](DbManager& db) {
        const int ann = Friend(db, "a1", "anna");
        const int bob = Friend(db, "b1", "Bob");
        Friend(db, "c1", "cleo");
        const int family = db.ExecuteSqlCount(String("SELECT groupNO FROM BUDDY_GROUP WHERE name = 'IDS_GROUP_NAME_FAMILY'"));
        Qel::Base::Collection::ArrayList members(Qel::Base::Collection::ElementOwnership::Owned);
        members.Construct(2);
        members.Add(new Qel::Base::Integer(ann));
        members.Add(new Qel::Base::Integer(bob));
        ASSERT_TRUE(db.AddBuddyToGroup(family, &members));
        members.RemoveAll(true);
        // This week's talks rank them; the top five are all of the highest grade.
        for (const auto& [buddy, points] : {std::pair<int, int>{ann, 40}, {bob, 10}})
            delete db.ExecuteSqlWithQuery(String(("INSERT INTO RELATIONSHIP_HISTORY (buddyNO, date, countSent, "
                                                  "countReceived, relationPoint, daysAgo, todayFlag) VALUES (" +
                                                  std::to_string(buddy) + ", '2012-03-15', 1, 1, " +
                                                  std::to_string(points) + ", 0, 'Y')").c_str()));
    };
    const std::pair<int, std::string> cases[] = {{1, "Family:2|Not assigned:1"}, {2, "High:2|None:1"}};
    for (const auto& c : cases) {
        InitConst::LIST_BY = c.first;
        OnTab(seed, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
            EXPECT_EQ(Sections(view), c.second) << c.first;
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-sections-" + std::to_string(c.first) + ".png"),
                      E_SUCCESS);
        });
    }
}

TEST_F(BuddiesViewTest, AnEmptyListShowsThePictureWithoutSearchBarOrList) {
    OnTab([](DbManager&) {}, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        EXPECT_EQ(view.GetItemCount(), 0);
        // The driver finds only what is shown.
        EXPECT_EQ(driver.FindByName(String("IDC_BUDDY_LIST")), nullptr);
        EXPECT_EQ(driver.FindByName(String("IDC_SEARCH_BAR")), nullptr);
        EXPECT_NE(driver.FindByName(String("IDC_NO_BUDDY_TEXT")), nullptr);
        EXPECT_EQ(InitConst::SAVED_OPENCLOSE.ToUtf8(), "");   // an empty list wipes the collapsed state
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-empty.png"), E_SUCCESS);
    });
}

// A tap on a header collapses its section; the state is saved and a new
// form (a restart) shows it collapsed; a second tap opens it again.
TEST_F(BuddiesViewTest, ACollapsedSectionStaysCollapsedInANewForm) {
    OnTab(Seed, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        const int all = view.GetItemCount();
        ASSERT_EQ(driver.ChooseListItem(List(driver), 2), E_SUCCESS);   // the header "a"
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return view.GetItemCount() == all - 1; }));
        EXPECT_EQ(InitConst::SAVED_OPENCLOSE.ToUtf8(), "#a");
        EXPECT_EQ(view.__sectionVisibleCounts, (std::vector<int>{1, 0, 1, 1, 2}));
    });
    InitConst::SAVED_OPENCLOSE = String();
    InitialAppParent::LoadRegister();   // as a restart reads it
    EXPECT_EQ(InitConst::SAVED_OPENCLOSE.ToUtf8(), "#a");
    OnTab(Seed, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        EXPECT_EQ(view.__sectionVisibleCounts, (std::vector<int>{1, 0, 1, 1, 2}));
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-collapsed.png"), E_SUCCESS);
        ASSERT_EQ(driver.ChooseListItem(List(driver), 2), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return InitConst::SAVED_OPENCLOSE == String("#"); }));
        EXPECT_EQ(view.__sectionVisibleCounts, (std::vector<int>{1, 1, 1, 1, 2}));
    });
}

TEST_F(BuddiesViewTest, TheSearchTakesPercentAndUnderscoreLiterally) {
    auto seed = [](DbManager& db) {
        Seed(db);
        Friend(db, "p1", "50% off");
        Friend(db, "u1", "a_b");
        Friend(db, "u2", "axb");
    };
    OnTab(seed, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        Qel::Ui::Control* bar = driver.FindByName(String("IDC_SEARCH_BAR"));
        ASSERT_NE(bar, nullptr);
        struct Case {
            const char* text;
            int results;
        } cases[] = {{"%", 1}, {"_", 1}, {"b", 4}, {"zz", 0}};
        for (const Case& c : cases) {
            ASSERT_EQ(driver.Type(*bar, String(c.text)), E_SUCCESS);
            EXPECT_EQ(view.__searchResults.GetCount(), c.results) << c.text;
            dynamic_cast<Qel::Ui::Controls::SearchBar*>(bar)->SetText(String());
        }
    });
}

// The group-chat picker takes 49 buddies: the 50th tick is refused and
// says so with 50; the footer's action is on while a buddy is ticked.
TEST_F(BuddiesViewTest, TheGroupChatPickerStopsAtFortyNine) {
    auto seed = [](DbManager& db) {
        for (int i = 0; i < 50; ++i) Friend(db, "g" + std::to_string(i), "G" + std::to_string(100 + i));
    };
    OnTab(seed, BuddiesView::MODE_GROUP_CHAT, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        // The clock stands until the notice was seen, so a slow turn of the
        // ticks cannot let its timer close it first.
        qeltest::ManualClock clock;
        ASSERT_EQ(view.GetItemCount(), 1 + 50 + 1);
        for (int row = 1; row <= 50; ++row) ASSERT_EQ(driver.ChooseListItem(List(driver), row), E_SUCCESS);
        EXPECT_EQ(view.GetSelectedBuddyNos().size(), 49u);
        EXPECT_NE(driver.FindByText(String("IDS_COMMON_MAXIMUM_NUMBER 50")), nullptr);
        EXPECT_TRUE(List(driver).IsItemChecked(49));
        EXPECT_FALSE(List(driver).IsItemChecked(50));
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-groupchat-limit.png"), E_SUCCESS);
        // The notice closes by itself; unticking frees a place.
        clock.Advance(std::chrono::milliseconds(BuddiesView::NOTICE_MS));
        EXPECT_TRUE(qeltest::RunLoopUntil(
            [&] { return driver.FindByText(String("IDS_COMMON_MAXIMUM_NUMBER 50")) == nullptr; }));
        ASSERT_EQ(driver.ChooseListItem(List(driver), 1), E_SUCCESS);
        EXPECT_EQ(view.GetSelectedBuddyNos().size(), 48u);
    });
}

TEST_F(BuddiesViewTest, TheHidePickerHidesTheTickedBuddiesAndCloses) {
    OnTab(Seed, BuddiesView::MODE_CHOOSE_HIDE, [&](DbManager& db, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        ASSERT_EQ(driver.ChooseListItem(List(driver), 3), E_SUCCESS);   // "A": anna
        EXPECT_EQ(view.SetMarkBuddyID().ToUtf8(), "a1");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_NE(Shown("BUDDY"), nullptr);
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY WHERE buddyID = 'a1' AND relationHideFlag = 'Y'")),
                  1);
    });
}

// A 51st favourite is refused with 50; removing has no limit.
TEST_F(BuddiesViewTest, FavouritesStopAtFifty) {
    for (int favourites : {49, 50}) {
        auto seed = [&](DbManager& db) {
            for (int i = 0; i < 51; ++i) {
                int no = Friend(db, "f" + std::to_string(i), "F" + std::to_string(100 + i));
                if (i < favourites) db.SetFavorite(no, true);
            }
        };
        OnTab(seed, 0, [&](DbManager& db, BuddiesView& view, Qel::Ui::UiDriver& driver) {
            int last = view.GetItemCount() - 2;   // the last buddy, no favourite
            view.OnListViewContextItemStateChanged(List(driver), last, BuddiesView::CONTEXT_ADD_FAVORITE,
                                                   Qel::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
            EXPECT_EQ(db.GetFavoriteCount(), 50) << favourites;
            if (favourites == 50) EXPECT_NE(driver.FindByText(String("IDS_COMMON_MAXIMUM_NUMBER 50")), nullptr);
        });
    }
}

}  // namespace

namespace {

// Blocking three ticked buddies of which the server refuses one: the two
// others are blocked in the store, the result counts them, the warning's
// OK closes the picker.
TEST_F(BuddiesViewTest, BlockingSeveralWaitsForEveryReplyAndWarnsOfTheRefusedOne) {
    for (const char* key : {"IDS_COMMON_YES", "IDS_COMMON_OK", "IDS_BUDDY_THIS_OPERATION_IS_FAIL"})
        StringTable::ms_this.SetString(key, key);
    StringTable::ms_this.SetString("IDS_CAHTVIEW_SEVERAL_BLOCK_BUDDY_RESULT_POPUP", "blocked %d");
    Reply("/block/b2", "", 500);
    OnTab(Seed, BuddiesView::MODE_CHOOSE_BLOCK, [&](DbManager& db, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        for (int row : {3, 5, 7}) ASSERT_EQ(driver.ChooseListItem(List(driver), row), E_SUCCESS);
        EXPECT_EQ(view.SetMarkBuddyID().ToUtf8(), "a1,b2,b1");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("IDS_COMMON_YES")) != nullptr; }));
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-block-confirm.png"), E_SUCCESS);
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_YES"))), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("IDS_COMMON_OK")) != nullptr; },
                                          std::chrono::seconds(30)));
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY WHERE friendStatus = 'B'")), 2);
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY WHERE buddyID = 'b2' AND friendStatus = 'F'")), 1);
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_OK"))), E_SUCCESS);
        EXPECT_NE(Shown("BUDDY"), nullptr);
        EXPECT_EQ(BuddiesView::checkMoveTab, 1);
    });
    Strings calls = Requests();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (Strings{"POST /block/a1", "POST /block/b1", "POST /block/b2"}));
}

// Back on the wait of a block from a row's swipe menu ends it at once (the
// popup stayed for the whole 20 s bound); the request goes on, and what the
// server then blocked is stored and leaves the list, with no box.
TEST_F(BuddiesViewTest, BackEndsTheBlocksWaitAndTheServersBlockIsStillKept) {
    StringTable::ms_this.SetString("IDS_COMMON_YES", "Yes");
    emulator_->Behave("{\"path\": \"/block/b1\", \"hold\": true, \"status\": 200, \"body\": \"\"}");
    OnTab(Seed, 0, [&](DbManager& db, BuddiesView& view, Qel::Ui::UiDriver& driver) {
        const int rows = view.GetItemCount();
        ASSERT_EQ(driver.SweepListItem(List(driver), 7), E_SUCCESS);   // Bob
        ASSERT_TRUE(List(driver).TapContextElement(7, BuddiesView::CONTEXT_BLOCK));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("Yes")) != nullptr; }));
        parlotest::BoxWatcher boxes;
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("Yes"))), E_SUCCESS);
        ASSERT_NE(view.GetProcessingPopup(), nullptr);
        ASSERT_TRUE(view.GetProcessingPopup()->IsVisible());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Requests() == Strings{"POST /block/b1"}; }));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        EXPECT_FALSE(view.GetProcessingPopup() && view.GetProcessingPopup()->IsVisible());
        emulator_->Release("/block/b1");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return view.GetItemCount() == rows - 2; }, std::chrono::seconds(20)))
            << view.GetItemCount();   // Bob and his section's header
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM BUDDY WHERE buddyID = 'b1' AND friendStatus = 'B'")), 1);
        EXPECT_EQ(driver.FindByName(String("IDC_WARNING_POPUP")), nullptr);
        EXPECT_EQ(boxes.boxes, Strings{});
    });
}

// The result of blocking several ticked buddies, a box that closes by
// itself, judged by the readable-text report upright and after a turn (as
// the form tour judges a box).
TEST_F(BuddiesViewTest, TheBlockResultReadsInBothOrientations) {
    qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    StringTable::ms_this.LoadStringTable();
    for (bool landscape : {false, true}) {
        const qeltest::TourCase c{qeltest::TourStopInfo("several buddies blocked", qeltest::Turns::BOTH, "",
                                                        qeltest::Opens::MESSAGE_BOX),
                                  landscape, 0};
        OnTab(Seed, BuddiesView::MODE_CHOOSE_BLOCK, [&](DbManager&, BuddiesView&, Qel::Ui::UiDriver& driver) {
            for (int row : {3, 5}) ASSERT_EQ(driver.ChooseListItem(List(driver), row), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByName(String("IDC_BLOCK_POPUP")) != nullptr; }));
            qeltest::VisitTourStop(c, [&] {
                ASSERT_EQ(driver.Tap(*driver.FindByText(String("Yes"))), E_SUCCESS);
                EXPECT_NE(Shown("BUDDY"), nullptr);
            });
        });
    }
}

// The block question of one ticked buddy, with its "delete the chats too"
// check, reads whole in portrait and both landscapes.
TEST_F(BuddiesViewTest, TheBlockPopupReadsInEveryOrientation) {
    qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    StringTable::ms_this.LoadStringTable();
    OnTab(
        [](DbManager& db) { Friend(db, "d1", "Dmitri Haas"); }, BuddiesView::MODE_CHOOSE_BLOCK,
        [&](DbManager&, BuddiesView&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(driver.ChooseListItem(List(driver), 1), E_SUCCESS);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByName(String("IDC_BLOCK_POPUP")) != nullptr; }));
            EXPECT_NE(driver.FindByText(String("Block Dmitri Haas?")), nullptr) << driver.TextReportLines();
            parlotest::ExpectTurnsWithThePhone(driver, "block-popup");
        });
}

// A swiped row shows its buttons as pictures, for a favourite and not, the
// number shown and not (each button stood as its bare action id, "613",
// where its picture was missing).
TEST_F(BuddiesViewTest, TheSwipeButtonsArePictures) {
    qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    auto seed = [](DbManager& db) {
        Seed(db);
        delete db.ExecuteSqlWithQuery(String("UPDATE BUDDY SET phoneNumberShowFlag = 'Y' WHERE buddyID = 'b1'"));
    };
    OnTab(seed, 0, [&](DbManager&, BuddiesView&, Qel::Ui::UiDriver& driver) {
        // The favourite anna, bert without his number shown and Bob with it.
        for (int row : {1, 5, 7}) {
            const auto* item = List(driver).GetRowItem(row, true);
            ASSERT_NE(item, nullptr) << row;
            const auto* context = item->GetContextItem();
            ASSERT_NE(context, nullptr) << row;
            EXPECT_EQ(context->GetElements().size(), 5u) << row;
            for (const auto& button : context->GetElements()) {
                EXPECT_NE(button.bitmaps[0], nullptr) << row << " " << button.id;
                EXPECT_NE(button.bitmaps[1], nullptr) << row << " " << button.id;
                if (!button.enabled) EXPECT_NE(button.bitmaps[2], nullptr) << row << " " << button.id;
            }
            ASSERT_EQ(driver.SweepListItem(List(driver), row), E_SUCCESS) << row;
            for (const Qel::Ui::TextFinding& text : driver.TextReport())
                EXPECT_EQ(text.path.find("/context:"), std::string::npos) << row << " " << text.path << " "
                                                                          << text.text.ToUtf8();
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-buddies-swiped-" + std::to_string(row) + ".png"),
                      E_SUCCESS);
        }
    });
}

// A new buddy's row is orange the first time it is shown: the mark is
// cleared as the row is made, so the next list shows it black.
TEST_F(BuddiesViewTest, ANewBuddyStandsOutOnce) {
    auto pixel = [this](Qel::Ui::UiDriver& driver, int x, int y) {
        const std::string png = Root() + "/new-mark.png";   // this run's own
        EXPECT_EQ(driver.SavePng(png), E_SUCCESS);
        return qeltest::RunShell("/usr/bin/python3 -c 'import sys; from PIL import Image; "
                                 "print(*Image.open(sys.argv[1]).convert(\"RGB\").getpixel((" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")))' " + png);
    };
    OnTab(Seed, 0, [&](DbManager& db, BuddiesView&, Qel::Ui::UiDriver& driver) {
        const Qel::Graphics::Rectangle row = List(driver).GetRowScreenBounds(1);   // anna among the favourites
        EXPECT_EQ(pixel(driver, 400, row.y + row.height / 2), "190 95 10");
        EXPECT_EQ(BuddiesView::checkMoveTab, 1);
        EXPECT_EQ(db.GetNewBuddyCount(), 0);
        BaseForm::InitStartForm(new BuddiesView());
        ASSERT_NE(Shown("BUDDY"), nullptr);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(pixel(driver, 400, List(driver).GetRowScreenBounds(1).y + row.height / 2), "0 0 0");
    });
}

// A long list keeps only the rows on screen (each row holds its picture),
// however far it is scrolled; the new buddies' marks are cleared with the
// list all the same.
TEST_F(BuddiesViewTest, ALongListKeepsOnlyTheRowsItShows) {
    auto created = [](Qel::Ui::Controls::ListView& list) {
        std::string state;
        list.DescribeState(state);
        return std::stoi(state.substr(state.find("created=") + 8));
    };
    OnTab([](DbManager& db) {
              for (int i = 0; i < 120; ++i) Friend(db, "m" + std::to_string(i), "Member " + std::to_string(1000 + i));
          },
          0, [&](DbManager& db, BuddiesView&, Qel::Ui::UiDriver& driver) {
              Qel::Ui::Controls::ListView& list = List(driver);
              EXPECT_GT(list.GetItemCount(), 120);
              EXPECT_LT(created(list), 20);
              EXPECT_EQ(db.GetNewBuddyCount(), 0);
              list.ScrollToItem(100, Qel::Ui::Controls::LIST_SCROLL_ITEM_ALIGNMENT_TOP);
              list.Draw();
              EXPECT_LT(created(list), 20);
              bool shown = false;
              for (const auto& finding : driver.TextReport()) shown = shown || finding.text == String("Member 1099");
              EXPECT_TRUE(shown);
              qeltest::ExpectScreenReadable(driver, "a long buddy list scrolled");
          });
}

// A tap on a buddy's picture opens the profile, anywhere else on the row
// the chat with the buddy.
TEST_F(BuddiesViewTest, ThePictureOpensTheProfileAndTheRowTheChat) {
    qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");   // the default picture
    const std::pair<int, const char*> cases[] = {{BuddiesView::ELEMENT_PICTURE, "PROFILE"}, {-1, "CHATTING"}};
    for (const auto& c : cases) {
        OnTab(Seed, 0, [&](DbManager&, BuddiesView&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(driver.ChooseListItem(List(driver), 1, c.first), E_SUCCESS);   // anna among the favourites
            EXPECT_TRUE(qeltest::RunLoopUntil([&] {
                auto* form = TheFrame()->GetCurrentForm();
                return form && form->GetName() == String(c.second);
            })) << c.second;
        });
    }
}

TEST_F(BuddiesViewTest, TheMoreMenuOpensTheAddBuddyAndGroupForms) {
    const std::pair<int, const char*> cases[] = {{BuddiesView::ACTION_ADD_BUDDY, "BuddiesAddBuddy"},
                                                 {BuddiesView::ACTION_EDIT_GROUP, "BuddiesEditGroup"}};
    for (const auto& c : cases) {
        const int action = c.first;
        const char* name = c.second;
        OnTab(Seed, 0, [&](DbManager&, BuddiesView& view, Qel::Ui::UiDriver&) {
            view.OnActionPerformed(view, action);
            EXPECT_TRUE(qeltest::RunLoopUntil([&] {
                auto* form = TheFrame()->GetCurrentForm();
                return form && form->GetName() == String(name);
            })) << name;
        });
    }
}

}  // namespace
