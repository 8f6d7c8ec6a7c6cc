// The form tour of the messenger's own page, its buddies and their
// profiles, and its settings: each form opened on a real store with ranked
// buddies and the REST emulator, in portrait and in
// landscape, and judged by the readable-text report. One row a form: its
// name, how it is opened, what it shows. (The chat screens' rows are in
// ui/chat/tests/ParloFormTourTest.cpp.)
#include <string>
#include <vector>

#include "BuddiesAddBuddy.h"
#include "ErrorCode.h"
#include "BuddiesEachGroup.h"
#include "BuddiesEditGroup.h"
#include "BuddiesGroupNameForms.h"
#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "HideRelationshipView.h"
#include "InfoPrivacySettings.h"
#include "InitConst.h"
#include "MypageView.h"
#include "OnCallBacks.h"
#include "Qel/Host/HostClock.h"
#include "PreViewImage.h"
#include "ProfilePopup.h"
#include "ProfileFormFixture.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/UiDriver.h"
#include "RelationShipRankView.h"
#include "SettingBlockListView.h"
#include "SettingChangeSkin.h"
#include "SettingInputEditForm.h"
#include "SettingScreens.h"
#include "SettingSelectItemForm.h"
#include "SettingWebView.h"
#include "SettingsView.h"
#include "StartNoticePopup.h"
#include "StorageInfoPopup.h"
#include "StringTable.h"
#include "qeltest/FormTour.h"

using Qel::Base::String;

// The rows below are lambdas outside the class, so the fixture's AddPerson and Show are made
// public here, and whatever a row needs to keep or share is a public member. Rows prepare the
// store first, then build and configure a form, then show it.
class ProfileTour : public qeltest::FormTour<ProfileTour, profiletest::ProfileFormFixture> {
public:
    using profiletest::ProfileFormFixture::AddPerson;
    using profiletest::ProfileFormFixture::Show;
    // Set by the test body just before Visit. Family, Rank and the rows that add people use it
    // unchecked, so they can only run from within a visit.
    DbManager* db = nullptr;
    OnCallBacks* syncEnd = nullptr;   // the sync's result, ended by the test

    // The default group Family with two members; its number.
    int Family() {
        // Ann's id "b1" is used again by the row for a buddy's groups, which looks her number up
        // by it. Changing it here breaks that row.
        const int ann = AddPerson(*db, {"b1", "Ann Holm", 'F', "", false, "", "Back on Monday"});
        const int bo = AddPerson(*db, {"b2", "Bo Berg"});
        // The default group is stored under its string key, not under the shown word, so the query
        // asks for the key. ExecuteSqlCount serves here to read a single number, the groupNO,
        // rather than a count.
        const int family =
            db->ExecuteSqlCount(String("SELECT groupNO FROM BUDDY_GROUP WHERE name = 'IDS_GROUP_NAME_FAMILY'"));
        Qel::Base::Collection::ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
        numbers.Construct(2);
        numbers.Add(new Qel::Base::Integer(ann));
        numbers.Add(new Qel::Base::Integer(bo));
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and this method has
        // to return the group's number.
        EXPECT_TRUE(db->AddBuddyToGroup(family, &numbers));
        numbers.RemoveAll(true);
        return family;
    }
    // Buddies with messages both ways, so that the ranking has rows.
    void Rank(int count) {
        // Buddy i gets count - i + 1 messages, so no two buddies tie. With a count of 4 they get
        // 5, 4, 3 and 2. The direction alternates with n, and since the last buddy still gets two
        // messages, everyone has at least one each way.
        for (int i = 0; i < count; ++i) {
            // The id and the name are held in locals because AddPerson is handed their c_str()
            // pointers, which must stay valid through the call.
            const std::string id = "f" + std::to_string(i);
            const std::string name = "Friend " + std::to_string(i);
            const int buddyNo = AddPerson(*db, {id.c_str(), name.c_str(), 'F', "+4917000000", true, "1990-05-17",
                                                "Out sailing"});
            for (int n = 0; n <= count - i; ++n) db->CountUpRelation(0, buddyNo, n % 2 == 0);
        }
    }

    // The help page, its address read under the built-in key; the page host
    // answers with a page when given one, else nothing answers for it.
    void Help(const char* page) {
        SMSConst::ResetSecretKey();
        InitConst::LANGUAGE = "en";
        // An empty page means that no endpoint is mapped and no answer is prepared, which is how
        // the row without the host gets its failure.
        if (*page) {
            // Sends what is meant for port 80 of the help host to the emulator's own port, so the
            // form can use its ordinary address.
            Qel::Net::NetConnectionHost::MapEndpoint("help.parlo.example", 80, emulator_->HttpPort());
            // The page is put into the JSON text as it is, without escaping, so it must not
            // contain double quotes or backslashes.
            emulator_->Behave(std::string("{\"path\": \"/mwv/faq.html\", \"content_type\": \"text/html\", \"body\": \"") +
                              page + "\"}");
        }
        SettingScreens::OpenHelp();
        // Waits for the form only, not for its content. Each row that calls this goes on to wait
        // for the page's text or for the failure.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return profiletest::CurrentName() == "SettingWebView"; }));
    }
    // A number added on the add-buddy form, the server answering as the
    // body says; returns once the answer's box has come and gone.
    void AddBuddy(int status, const char* body) {
        // The body goes into the JSON unescaped, which is why the XML answer in the rows has its
        // attributes in single quotes.
        emulator_->Behave(std::string("{\"path\": \"/v2/buddy\", \"status\": ") + std::to_string(status) +
                          ", \"body\": \"" + body + "\"}");
        auto* form = new BuddiesAddBuddy();
        ASSERT_TRUE(ProfileTour::Show(form, "BuddiesAddBuddy"));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->GetNumberField(), String("01000000000")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // The order of the two conditions matters. Once another form is current, the first is true
        // and the form pointer is not touched any more. When the form stays, the wait ends as soon
        // as its processing popup is gone.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return profiletest::CurrentName() != "BuddiesAddBuddy" ||
                                                       form->GetProcessingPopup() == nullptr; },
                                          std::chrono::seconds(30)));
    }
    // The buddies tab after a block of one buddy from its row failed: the
    // warning with the refusal's text (0), or that the outcome is not known
    // (the failure's status).
    void BlockFailed(unsigned long unknownStatus) {
        // One buddy is enough to give the tab a row, and it must be in the store before the tab is
        // built.
        Rank(1);
        auto* buddies = new BuddiesView();
        ASSERT_TRUE(ProfileTour::Show(buddies, "BUDDY"));
        // The outcome has to be in place before OnBlockDone, which is called directly, so the
        // failure is shown without any block request from this helper. With 0 the warning tells of
        // a refusal, with a status that the outcome is not known.
        buddies->SetWriteOutcome(unknownStatus);
        buddies->OnBlockDone(BuddiesView::BLOCK_CONTEXT, 0, 1, false);
    }
    // Who sees the phone number, its change failed with the status given,
    // whose outcome is not known: the box over the form.
    static void PhoneNumberChangeNotKnown(unsigned long status) {
        auto* form = new SettingSelectItemForm();
        // The mode is set before the form is shown, since it decides which setting the form is
        // about.
        form->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
        ASSERT_TRUE(ProfileTour::Show(form, "SettingSelectItemForm"));
        // Stored first, because the callback on the next line is what puts up the box. No request
        // to the server is needed for it.
        form->SetWriteOutcome(status);
        form->OnCallBack(true, false);
    }
    // The own picture's form.
    static PreViewImage* OwnPicture() {
        auto* form = new PreViewImage();
        form->StartForm(PreViewImage::MODE_OWN);
        form->SetImagePath(InitConst::MYIMAGE, String());
        // EXPECT, since an ASSERT cannot be used in a function that returns a pointer. The form is
        // returned even when it did not come on screen, so a failure is recorded here and the row
        // carries on.
        EXPECT_TRUE(ProfileTour::Show(form, PreViewImage::FORM_NAME));
        return form;
    }

protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        // The shipped texts are loaded because some rows look for them word for word, such as
        // "Sync finished." and the text for an answer that was too large.
        StringTable::ms_this.LoadStringTable();
        // These are static values shared by all tests in the process, so TearDown empties them
        // again.
        InitConst::MYNAME = "Sam Demo";
        InitConst::MYBIRTHDAY = "1990-05-17";
        InitConst::MYIMAGE = "/setting/parlo_message_photo_id.png";
    }
    void TearDown() override {
        // LANGUAGE is set only by Help, but is emptied after every row so that the next one does
        // not inherit it.
        InitConst::MYNAME = InitConst::MYBIRTHDAY = InitConst::MYIMAGE = InitConst::LANGUAGE = String();
        // The rows for the start-up notices keep no pointer to the popups they create, so a row
        // cannot let go of them itself.
        StartNoticePopup::ReleaseShown();
        StringTable::ms_this.Clear();
        ProfileFormFixture::TearDown();
    }
};

namespace {

// The shipped text of a write whose answer was too large to read: the
// server answered, so it is never told as no answer.
constexpr const char* kTooLargeText =
    "The server's answer was too large to read, so it is not known whether this was done. Check before you try again.";

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The openers capture nothing and reach the store and the helpers through the
// ProfileTour they are given. The text after the turns is what must be found on screen, either a
// control's name or a shown text.
const std::vector<ProfileTour::Stop>& ProfileStops() {
    static const std::vector<ProfileTour::Stop> stops = {
        {"my page", [](ProfileTour& t) { ASSERT_TRUE(ProfileTour::Show(new MypageView(), MypageView::FORM_NAME)); },
         qeltest::Turns::BOTH, "IDC_MYPAGE_LIST"},
        {"the privacy settings",
         [](ProfileTour&) { ASSERT_TRUE(ProfileTour::Show(new InfoPrivacySettings(), "PRIVACY")); }},
        {"the ranking",
         [](ProfileTour& t) {
             // The messages go into the store before the form is made, so that the ranking has
             // four rows when it opens.
             t.Rank(4);
             ASSERT_TRUE(ProfileTour::Show(new RelationShipRankView(), RelationShipRankView::FORM_NAME));
         },
         qeltest::Turns::BOTH, "IDC_RANKING_LIST"},
        {"the buddies hidden from the ranking",
         [](ProfileTour& t) {
             t.Rank(3);
             ASSERT_TRUE(ProfileTour::Show(new HideRelationshipView(), HideRelationshipView::FORM_NAME));
         },
         qeltest::Turns::BOTH, "IDC_HIDE_LIST"},
        {"a buddy's profile",
         [](ProfileTour& t) {
             const int buddyNo = ProfileTour::AddPerson(
                 *t.db, {"ada", "Ada Lindqvist", 'F', "+4917000001", true, "1988-02-03", "On the night train north"});
             auto* form = new BuddyProfileView();
             // Takes the number that AddPerson has just returned, and is called before Show so
             // that the form knows whose profile to build.
             form->SetProfileNo(buddyNo, BuddyProfileView::OPENER_BUDDIES, true, false, false);
             // Called for the orientation it hands to the form; the result is not used.
             form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
             ASSERT_TRUE(ProfileTour::Show(form, BuddyProfileView::FORM_NAME));
         }},
        {"the buddies tab",
         [](ProfileTour& t) {
             t.Rank(3);
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
         },
         qeltest::Turns::BOTH, "IDC_BUDDY_LIST"},
        {"adding a buddy", [](ProfileTour&) { ASSERT_TRUE(ProfileTour::Show(new BuddiesAddBuddy(), "BuddiesAddBuddy")); }},
        {"the groups", [](ProfileTour&) { ASSERT_TRUE(ProfileTour::Show(new BuddiesEditGroup(), "BuddiesEditGroup")); }},
        {"a new group's name",
         [](ProfileTour&) {
             // The name form is reached the way a user would reach it, through the first footer
             // item of the groups form. It does not come up within the tap, so the row waits for
             // it before it can be judged.
             ASSERT_TRUE(ProfileTour::Show(new BuddiesEditGroup(), "BuddiesEditGroup"));
             ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
             ASSERT_TRUE(qeltest::RunLoopUntil([] { return profiletest::CurrentName() == "BuddiesCreateGroup"; }));
         }},
        {"the settings", [](ProfileTour&) { ASSERT_TRUE(ProfileTour::Show(new SettingsView(), "SettingsView")); },
         qeltest::Turns::BOTH, "IDC_SETTINGS_LIST"},
        {"the skins", [](ProfileTour&) { SettingScreens::OpenSkinChooser(Qel::Ui::ORIENTATION_STATUS_PORTRAIT); },
         qeltest::Turns::BOTH, "IDC_SKIN_GRID"},
        {"about", [](ProfileTour&) { SettingScreens::OpenAbout(Qel::Ui::ORIENTATION_STATUS_PORTRAIT); },
         qeltest::Turns::BOTH, "SettingAboutQMRView"},
        {"telling friends", [](ProfileTour&) { SettingScreens::OpenTellFriends(Qel::Ui::ORIENTATION_STATUS_PORTRAIT); },
         qeltest::Turns::BOTH, "IDC_TELL_LIST"},
        {"the blocked buddies",
         [](ProfileTour& t) {
             // The 'B' is what makes this person a blocked one; the ranked buddies are added with
             // 'F'. Without such a person the list would have no row to judge.
             ProfileTour::AddPerson(*t.db, {"bo", "Bo Berg", 'B', "+4917000002"});
             SettingScreens::OpenBuddyList(SettingBlockListView::MODE_BLOCKED);
         },
         qeltest::Turns::BOTH, "IDC_BLOCK_LIST"},
        {"the hidden buddies", [](ProfileTour&) { SettingScreens::OpenBuddyList(SettingBlockListView::MODE_HIDDEN); }},
        {"the own status",
         [](ProfileTour&) {
             // The same form edits the status or the name, and the kind given before Show chooses
             // between them.
             auto* form = new SettingInputEditForm();
             form->SetTitleString(SettingInputEditForm::KIND_STATUS);
             ASSERT_TRUE(ProfileTour::Show(form, "SettingInputEditForm"));
         },
         qeltest::Turns::BOTH, "IDC_EDIT"},
        {"the own name",
         [](ProfileTour&) {
             auto* form = new SettingInputEditForm();
             form->SetTitleString(SettingInputEditForm::KIND_NAME);
             ASSERT_TRUE(ProfileTour::Show(form, "SettingInputEditForm"));
         },
         qeltest::Turns::BOTH, "IDC_EDIT"},
        {"who sees the phone number",
         [](ProfileTour&) {
             auto* form = new SettingSelectItemForm();
             form->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
             ASSERT_TRUE(ProfileTour::Show(form, "SettingSelectItemForm"));
         },
         qeltest::Turns::BOTH, "IDC_SELECT_LIST"},
        {"who sees the birthday",
         [](ProfileTour&) {
             auto* form = new SettingSelectItemForm();
             form->SetTitleString(SettingSelectItemForm::MODE_BIRTHDAY);
             ASSERT_TRUE(ProfileTour::Show(form, "SettingSelectItemForm"));
         },
         qeltest::Turns::BOTH, "IDC_SELECT_LIST"},
        // A change whose outcome is not known: told in a box until closed.
        {"who sees the number, not known whether changed",
         [](ProfileTour&) { ProfileTour::PhoneNumberChangeNotKnown(static_cast<unsigned long>(E_TIMEOUT)); },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        // The same with an answer too large to read.
        {"who sees the number, its answer too large",
         [](ProfileTour&) { ProfileTour::PhoneNumberChangeNotKnown(static_cast<unsigned long>(E_OUT_OF_RANGE)); },
         qeltest::Turns::BOTH, kTooLargeText, qeltest::Opens::MESSAGE_BOX},
        {"a group's members",
         [](ProfileTour& t) {
             auto* members = new BuddiesEachGroup();
             // Family fills the store and returns the number in one call, so it has to run before
             // Show. The title is given as the plain word, since the store holds only the string
             // key for this group.
             members->SetGroupNo(t.Family(), String("Family"));
             ASSERT_TRUE(ProfileTour::Show(members, "BuddiesEachGroup"));
         }},
        {"renaming a buddy group",
         [](ProfileTour& t) {
             auto* rename = new BuddiesRenameGroup();
             rename->SetGroupNo(t.Family(), String("Family"));
             ASSERT_TRUE(ProfileTour::Show(rename, "BuddiesRenameGroup"));
         }},
        {"choosing buddies to invite",
         [](ProfileTour& t) {
             t.Rank(3);
             auto* picker = new BuddiesView();
             // Start comes before Show because the mode changes the form's name: the same class is
             // "BUDDY" as a tab and "BUDDY_SELECT" as a picker, and Show is given the latter.
             picker->Start(BuddiesView::MODE_INVITE);
             ASSERT_TRUE(ProfileTour::Show(picker, "BUDDY_SELECT"));
         }},
        {"the skin preview",
         [](ProfileTour&) {
             SettingScreens::OpenSkinChooser(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
             // OpenSkinChooser hands back no form, so the row waits until the chooser is current
             // and then takes it from the frame. Asking earlier could find another form, which the
             // cast would turn into null.
             ASSERT_TRUE(qeltest::RunLoopUntil([] { return profiletest::CurrentName() == "SettingChangeSkin"; }));
             auto* chooser = dynamic_cast<SettingChangeSkin*>(profiletest::TheFrame()->GetCurrentForm());
             ASSERT_NE(chooser, nullptr);
             ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*chooser->GetIconList(), 1), E_SUCCESS);
             ASSERT_TRUE(qeltest::RunLoopUntil([] { return profiletest::CurrentName() == "SettingChangeSkinPreView"; }));
         }},
        {"the help page",
         [](ProfileTour& t) {
             t.Help("<html><body><h1>Help</h1><p>Tap a failed message to send it again.</p></body></html>");
             // The page arrives after its form, so the text report is taken anew on each turn of
             // the loop. A finding must match the whole paragraph, so this text and the one in the
             // page above have to be changed together.
             ASSERT_TRUE(qeltest::RunLoopUntil([] {
                 for (const auto& finding : Qel::Ui::UiDriver().TextReport())
                     if (finding.text == String("Tap a failed message to send it again.")) return true;
                 return false;
             }));
         }},
        {"the help page without its host",
         [](ProfileTour& t) {
             t.Help("");
             auto* form = dynamic_cast<SettingWebView*>(profiletest::TheFrame()->GetCurrentForm());
             ASSERT_NE(form, nullptr);
             // The form is current before the connection has failed, so the row waits for the
             // failure itself. Otherwise the tour could judge a page that is still loading.
             ASSERT_TRUE(qeltest::RunLoopUntil([form] { return form->IsFailureShown(); }));
         }},
        {"the own picture", [](ProfileTour&) { ProfileTour::OwnPicture(); }},
        {"the own picture's choices",
         [](ProfileTour&) {
             PreViewImage* form = ProfileTour::OwnPicture();
             ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
             // The popup is expected at once after the tap, with no further turn of the loop.
             ASSERT_NE(form->GetOptionPopup(), nullptr);
         },
         qeltest::Turns::BOTH, "IDC_PREVIEW_OPTIONS"},
        {"the own picture, not known whether changed",
         [](ProfileTour&) {
             PreViewImage* form = ProfileTour::OwnPicture();
             // As with the other writes, the status is stored before the callback that shows the
             // box, and no picture is uploaded.
             form->SetWriteOutcome(static_cast<unsigned long>(E_TIMEOUT));
             form->OnCallBack(true, false);
         },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        // The start-up notices come over the first tab.
        {"the start notice",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             (new ProfilePopup())->NetworkProfilePopup();
         },
         qeltest::Turns::BOTH, "IDC_PROFILE_DONE"},
        {"the list-by chooser",
         [](ProfileTour& t) {
             t.Rank(3);
             auto* buddies = new BuddiesView();
             ASSERT_TRUE(ProfileTour::Show(buddies, "BUDDY"));
             // The action is raised directly on the form rather than through a menu, with the form
             // itself as the source.
             buddies->OnActionPerformed(*buddies, BuddiesView::ACTION_LIST_BY);
         },
         qeltest::Turns::BOTH, "IDC_LISTBY_LIST"},
        // The sync's result closes after a moment: the clock stands still meanwhile.
        {"the contact sync's result",
         [](ProfileTour& t) {
             ASSERT_TRUE(ProfileTour::Show(new SettingsView(), "SettingsView"));
             // The clock must be stopped before the result is shown, or its closing time would
             // already be running and the popup could vanish between the portrait and the
             // landscape look.
             Qel::Host::HostClock::UseManual();
             // Kept in the tour object and not in a local, because it has to outlive this opener
             // while the screen is judged. The test body deletes it.
             t.syncEnd = new OnCallBacks();
             t.syncEnd->OnSyncEnd(false);
         },
         qeltest::Turns::BOTH, "Sync finished."},
        {"the contact sync's failure",
         [](ProfileTour& t) {
             ASSERT_TRUE(ProfileTour::Show(new SettingsView(), "SettingsView"));
             Qel::Host::HostClock::UseManual();
             t.syncEnd = new OnCallBacks();
             // True reports a sync that failed, false in the row before one that finished.
             t.syncEnd->OnSyncEnd(true);
         }},
        {"a buddy's groups",
         [](ProfileTour& t) {
             // Called for what it leaves in the store, a buddy who is in a group; the group's
             // number is not needed. It must come before the lookup of "b1", which it adds.
             t.Family();
             auto* groups = new BuddiesAssignGroup();
             groups->SetBuddyNo(t.db->GetBuddyNO(String("b1")), String("Ann Holm"));
             ASSERT_TRUE(ProfileTour::Show(groups, "BuddiesAssignGroup"));
         }},
        // The boxes of the server calls, over the buddies tab.
        {"the server's no-answer box",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             // The call wants a variable for the kind of error, but the row judges only the box on
             // screen and does not look at it.
             int kind = 0;
             ErrorCode::ShowNetworkError(static_cast<unsigned long>(E_TIMEOUT), true, kind);
         },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        {"the network's failure box",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             int kind = 0;
             // The same call as in the row before with another status, so that both texts of a
             // failed call are looked at.
             ErrorCode::ShowNetworkError(static_cast<unsigned long>(E_NETWORK_UNAVAILABLE), true, kind);
         },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        {"a write's unknown outcome",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             int kind = 0;
             // A connection that breaks during a write leaves it open whether the server had
             // already done it, so writes have their own call, apart from ShowNetworkError.
             ErrorCode::ShowWriteError(static_cast<unsigned long>(E_CONNECTION_RESET), true, kind);
         },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        {"a write's answer too large",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             int kind = 0;
             // E_OUT_OF_RANGE stands for an answer that was too large. The row names the exact
             // text, so the box for a missing answer would not pass in its place.
             ErrorCode::ShowWriteError(static_cast<unsigned long>(E_OUT_OF_RANGE), true, kind);
         },
         qeltest::Turns::BOTH, kTooLargeText, qeltest::Opens::MESSAGE_BOX},
        {"a buddy added",
         [](ProfileTour& t) { t.AddBuddy(200, "<r><item buddy='n1' name='Di' orgnum='+491234' imgstatus='2'/></r>"); },
         qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
        {"a buddy not added: not a user", [](ProfileTour& t) { t.AddBuddy(500, "KCV-25052"); }, qeltest::Turns::BOTH,
         "", qeltest::Opens::MESSAGE_BOX},
        {"a buddy not added: one already", [](ProfileTour& t) { t.AddBuddy(400, "KCV-25005"); }, qeltest::Turns::BOTH,
         "", qeltest::Opens::MESSAGE_BOX},
        // A block from the buddies tab that failed: refused, and without an answer.
        {"the block's failure",
         [](ProfileTour& t) { t.BlockFailed(0); }, qeltest::Turns::BOTH, "IDC_WARNING_POPUP"},
        {"the block's unknown outcome",
         [](ProfileTour& t) { t.BlockFailed(static_cast<unsigned long>(E_TIMEOUT)); }, qeltest::Turns::BOTH,
         "IDC_WARNING_POPUP"},
        {"the block's answer too large",
         [](ProfileTour& t) { t.BlockFailed(static_cast<unsigned long>(E_OUT_OF_RANGE)); }, qeltest::Turns::BOTH,
         "IDC_WARNING_POPUP"},
        {"the low-storage notice",
         [](ProfileTour&) {
             ASSERT_TRUE(ProfileTour::Show(new BuddiesView(), "BUDDY"));
             (new StorageInfoPopup())->LowMemoryInfoPopup();
         },
         qeltest::Turns::BOTH, "IDC_STORAGE_DONE"},
    };
    return stops;
}

}  // namespace

TEST_P(ProfileTour, IsReadable) {
    // The store exists only within OnScreen, so the row's opener and its checks all run inside
    // this lambda, with db set before Visit.
    OnScreen([&](DbManager& store) {
        db = &store;
        Visit();
        // Only the two sync rows set this; for the others it is null and the delete does nothing.
        // It must wait until Visit has returned, because the popup being judged belongs to the
        // sync's result.
        delete syncEnd;   // its message still up: closed with it
        syncEnd = nullptr;
    });
    // Run after every row, though only the sync rows stop the clock. It is shared by the whole
    // process, so timers in later rows would otherwise stand still.
    Qel::Host::HostClock::UseReal();
}
// Makes the rows into the parameters of the test above, so a new form needs only a new row in
// ProfileStops.
QELTEST_FORM_TOUR(ProfileTour, ProfileStops());
