/*
 * Runs the start in two stages joined by a platform callback. OnAppInitializing reads the
 * registry, opens both stores, makes the services, draws the main form and asks for the sign-in;
 * the answer arrives in OnAppControlCompleted, which sets signedIn_ and calls ShowContentBox. The
 * second stage draws on what the first left in names_, counts_, heights_ and contents_, so the
 * stores must be read before the box is built. box_ is set as the very last step, and
 * ContentBoxShown reads it to tell that the start has reached its end. Apart from the list's
 * property request, the other service, timer and control callbacks do nothing.
 */
#pragma once
// An anchor of the content-sharing application's start-up: a platform
// application doing the platform work of its start up to the drawn content
// box (bench/README.md).

#include <map>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/AppRegistry.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Media/Image.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Social/Services/BuddyService.h"
#include "Qel/Social/Services/IBuddyServiceListener.h"
#include "Qel/Social/Services/IPrivacyManagerListener.h"
#include "Qel/Social/Services/IProfileServiceListener.h"
#include "Qel/Social/Services/ISnsGatewayListener.h"
#include "Qel/Social/Services/ISnsPeopleListener.h"
#include "Qel/Social/Services/ISnsPostListener.h"
#include "Qel/Social/Services/PrivacyManager.h"
#include "Qel/Social/Services/ProfileService.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "Qel/Ui/Listeners.h"

namespace pelagobench {

// The platform work of the start up to the content box without the
// application: the registry's settings read (the missing ones added), the
// device's platform and model read; the content store opened with its five
// schema statements, its counts per type read and the count table rewritten
// when it differs, the category and time texts and the thirteen type
// pictures loaded, the clock timer started and the time zone read; the push
// and notification managers, the buddy store with its seven schema
// statements, two picture codecs, the buddy, profile and privacy services
// and the social gateway made, the worker thread started; the main form
// built from its layout with the splash picture, drawn; the sign-in asked
// of the platform and, once it answers, the content box built from its
// layout (header title and two picture buttons, footer of three tabs with
// pictures and badges, the empty list and its two labels), drawn. Pictures
// the application keeps for the process are kept so here too.
class ContentBoxFormWork : public qelbench::BareApp,
                           public Qel::App::IAppControlEventListener,
                           public Qel::Messaging::IPushManagerListener,
                           public Qel::Messaging::IPushEventListener,
                           public Qel::Social::Services::IBuddyServiceListener,
                           public Qel::Social::Services::IProfileServiceListener,
                           public Qel::Social::Services::IPrivacyManagerListener,
                           public Qel::Social::Services::ISnsGatewayListener,
                           public Qel::Social::Services::ISnsPeopleListener,
                           public Qel::Social::Services::ISnsPostListener,
                           public Qel::Base::Runtime::ITimerEventListener,
                           public Qel::Ui::IActionEventListener,
                           public Qel::Ui::ISlidableListEventListener {
public:
    using String = Qel::Base::String;
    // Size of the arrays indexed by type. Entry 0 stands for all contents together and entries 1
    // to 6 for the typeid values in the store, so loops over single types begin at 1.
    static constexpr int kTypes = 7;

    static Qel::App::Application* CreateInstance() { return new ContentBoxFormWork(); }
    // Whether the content box of the running anchor is up.
    static bool ContentBoxShown()
    {
        // The cast gives null both when no application is running and when the running one is of
        // another class, so either case reads as not shown.
        auto* app = dynamic_cast<ContentBoxFormWork*>(Qel::App::Application::GetInstance());
        return app != nullptr && app->box_ != nullptr;
    }
    ~ContentBoxFormWork() override
    {
        // The worker is event driven, so it has to be told to stop before it is joined; a join
        // alone would wait on a loop nobody ends. Doing it in the destructor body ends the thread
        // while the services and stores are still alive. worker_ is null when the start returned
        // before making it.
        if (worker_) {
            worker_->Stop();
            worker_->Join();
        }
    }

    // Does the first stage in a fixed order and returns false when the push manager, the
    // notification manager, the gateway, the worker or the sign-in request fails. Failures of the
    // stores, the codecs and the buddy, profile and privacy services are passed over, and the
    // start goes on without them.
    bool OnAppInitializing(Qel::App::AppRegistry& registry) override
    {
        // ReadText works through this pointer, so it is set before the first key is read.
        registry_ = &registry;
        String text;
        // The three texts are read for the work of reading them; the shared variable is
        // overwritten each round and its value is not used.
        for (const wchar_t* key : {L"SIMICCID", L"SSOUID", L"PUSHTKN"}) ReadText(key, text);
        for (const wchar_t* key : {L"CONTENTSEED", L"CATEGORY"}) {
            int value = 0;
            // A missing key is added first and then set like a present one, so both keys hold 0
            // after this loop whatever they held before.
            if (registry.Get(String(key), value) == E_KEY_NOT_FOUND) registry.Add(String(key), 0);
            registry.Set(String(key), 0);
        }
        String platform, model;
        Qel::System::SystemInfo::GetValue(String(L"PlatformVersion"), platform);
        Qel::System::SystemInfo::GetValue(String(L"ModelName"), model);
        platform.Append(L";");
        platform.Append(model);
        // Here the write is tried first and the key is added only when that fails, as on a first
        // run without the key. A platform of 2.1 and a model of M5 are stored as "2.1;M5".
        if (registry.Set(String(L"DEVICE_NAME"), platform) != E_SUCCESS) registry.Add(String(L"DEVICE_NAME"), platform);

        // Fills the names, counts and heights that ShowContentBox reads later.
        OpenContentStore();
        if (push_.Construct(*this, *this) != E_SUCCESS || notifications_.Construct() != E_SUCCESS) return false;
        OpenBuddyStore();
        for (Qel::Media::Image& codec : codecs_) codec.Construct();
        buddies_.Construct(*this);
        buddyProfiles_.Construct(*this);
        // The user info types are asked for only on a manager that was constructed; a failure here
        // does not end the start.
        if (privacy_.Construct(*this) == E_SUCCESS) privacy_.UseAllUserInfoTypes();
        profiles_.Construct(*this);
        // This object is passed for the three gateway listener interfaces it implements, and the
        // two remaining places stay null.
        if (gateway_.Construct(*this, nullptr, this, nullptr, this) != E_SUCCESS) return false;
        worker_ = std::make_unique<Qel::Base::Runtime::Thread>();
        if (worker_->Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 65536,
                               Qel::Base::Runtime::THREAD_PRIORITY_MID) != E_SUCCESS ||
            worker_->Start() != E_SUCCESS)
            return false;

        auto* main = new Qel::Ui::Controls::Form();
        // When the layout cannot be loaded the form is constructed plain. It then has no
        // IDC_LABEL1, the lookup below yields null and the splash picture is left out, but the
        // form is still drawn.
        if (main->Construct(String(L"IDF_FORMMAIN")) != E_SUCCESS) main->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
        auto* label = dynamic_cast<Qel::Ui::Controls::Label*>(main->GetControl(String(L"IDC_LABEL1"), true));
        Qel::Graphics::Bitmap* splash = Kept(L"Splash.png");
        if (label && splash) label->SetBackgroundBitmap(*splash);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*main);
        frame->SetCurrentForm(*main);
        main->Draw();
        main->Show();
        std::unique_ptr<Qel::App::AppControl> signIn(Qel::App::AppManager::GetInstance()->FindAppControlN(
            String(Qel::App::APPCONTROL_PROVIDER_SIGNIN), String(Qel::App::APPCONTROL_OPERATION_SIGNIN)));
        // True means only that the request was started. The content box is not built here but when
        // the answer reaches OnAppControlCompleted.
        return signIn && signIn->Start(nullptr, this) == E_SUCCESS;
    }

    // Continues the start once the sign-in has answered. The box is shown whatever the answer was;
    // the result decides only whether two footer tabs are enabled.
    void OnAppControlCompleted(const String&, const String&, const Qel::Base::Collection::IList* results) override
    {
        // Results that are null, empty or do not begin with a string all give a null pointer here,
        // which the next line counts as not signed in.
        const String* first = results && results->GetCount() > 0 ? dynamic_cast<const String*>(results->GetAt(0)) : nullptr;
        // Must be set before ShowContentBox, which reads it for the footer tabs.
        signedIn_ = first != nullptr && *first == String(Qel::App::APPCONTROL_RESULT_SUCCEEDED);
        ShowContentBox();
    }

    // Nothing is asked of the services before the content box is drawn.
    void OnPushServiceRegistered(Qel::Base::RequestId, const String&, result, const String&, const String&) override {}
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, const String&, const String&) override {}
    void OnPushMessageReceived(const Qel::Messaging::PushMessage&) override {}
    void OnProfileExposureLevelReceived(Qel::Base::RequestId, Qel::Social::Services::ProfileExposureLevel, result,
                                        const String&, const String&) override
    {
    }
    void OnProfileExposureLevelUpdated(Qel::Base::RequestId, result, const String&, const String&) override {}
    void OnSnsLoggedInStatusReceived(Qel::Base::RequestId, String&, bool, result, const String&, const String&) override
    {
    }
    void OnSnsPostPublished(Qel::Base::RequestId, const String&, result, const String&, const String&) override {}
    // Reached by clock_, which OpenContentStore starts. boxTimer_ has the same listener but is
    // only constructed, not started.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {}
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}
    void OnListPropertyRequested(const Qel::Ui::Control&) override
    {
        // Gives the same totals that ShowContentBox sets itself, so the list gets one answer
        // whichever comes first. list_ is null when the layout has no such list.
        if (list_) list_->SetItemCountAndHeight(counts_[0], heights_[0]);
    }
    void OnLoadToTopRequested(const Qel::Ui::Control&, int, int) override {}
    void OnLoadToBottomRequested(const Qel::Ui::Control&, int, int) override {}

private:
    // Reads a text setting and stores "-" under a key that does not exist yet. The placeholder
    // goes to the registry only and is not copied to value, so a later run finds it there.
    void ReadText(const wchar_t* key, String& value)
    {
        if (registry_->Get(String(key), value) == E_KEY_NOT_FOUND) registry_->Add(String(key), String(L"-"));
    }

    // Looks up a text resource by its id; without a resource object the result is a string nothing
    // was written to.
    String Text(const wchar_t* id)
    {
        String text;
        if (Qel::App::AppResource* res = Qel::App::AppResource::GetInstance()) res->GetString(String(id), text);
        return text;
    }

    // A picture kept for the process, as the application keeps its screens'.
    static Qel::Graphics::Bitmap* Kept(const wchar_t* name)
    {
        // Static to the function, so the pictures outlive the application object, and callers get
        // plain pointers they must not delete. Compare icons_ and thumbnails_, which are freed
        // with the object.
        static std::map<std::u16string, std::unique_ptr<Qel::Graphics::Bitmap>> kept;
        String key(name);
        auto found = kept.find(key.ToStdString());
        if (found != kept.end()) return found->second.get();
        Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
        Qel::Graphics::Bitmap* bitmap = res ? res->GetBitmapN(key) : nullptr;
        // Only a picture that loaded is kept. A name that failed is not remembered, so the next
        // call for it asks the resources again.
        if (bitmap) kept.emplace(key.ToStdString(), std::unique_ptr<Qel::Graphics::Bitmap>(bitmap));
        return bitmap;
    }

    // Loads texts and pictures first, then opens the store and reads its counts. If the store
    // cannot be opened it returns early: counts_ and heights_ stay 0, codec_ and clock_ are not
    // constructed, and the box later shows as empty.
    void OpenContentStore()
    {
        static const wchar_t* const names[kTypes] = {L"IDS_COM_BODY_ALL",   L"IDS_AMBR_OPT_URLS", L"IDS_AMBR_OPT_IMAGES",
                                                     L"IDS_AMBR_OPT_TEXT",  L"IDS_AMBR_OPT_VIDEOS", L"IDS_AMBR_OPT_MAPS",
                                                     L"IDS_AMBR_OPT_PHONE_NUMBERS"};
        // Entries follow the typeid order of names. Entry 0 has no icon, so the loop below loads
        // six icons and seven thumbnails.
        static const wchar_t* const icons[kTypes] = {
            nullptr, L"main_category_url.png", L"main_category_image.png", L"main_category_text.png",
            L"main_category_video.png", L"main_category_map.png", L"main_category_phone_number.png"};
        static const wchar_t* const thumbnails[kTypes] = {
            L"main_thumb_unconfirmed.png", L"main_thumb_url.png", L"main_thumb_image.png", L"main_thumb_text.png",
            L"main_thumb_video.png", L"main_thumb_map.png", L"main_thumb_phone_number.png"};
        Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
        for (int i = 0; i < kTypes; ++i) {
            names_[i] = Text(names[i]);
            if (res && icons[i]) icons_[i].reset(res->GetBitmapN(String(icons[i])));
            if (res) thumbnails_[i].reset(res->GetBitmapN(String(thumbnails[i])));
        }
        // Run at every start; IF NOT EXISTS leaves an existing store as it is. The contents table
        // stands before its two indexes because an index can only be made on a table that exists.
        static const wchar_t* const schema[] = {
            L"CREATE TABLE IF NOT EXISTS categories ( typeid INTEGER UNIQUE PRIMARY KEY, numcontents INTEGER NOT NULL, "
            L"sumheights INTEGER NOT NULL )",
            L"CREATE TABLE IF NOT EXISTS contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
            L"timestamp INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, listheight "
            L"INTEGER, filepath TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, exinfo TEXT )",
            L"CREATE INDEX IF NOT EXISTS cntsidx_ts ON contents (timestamp)",
            L"CREATE INDEX IF NOT EXISTS cntsidx_tpts ON contents (typeid,timestamp)",
            L"CREATE TABLE IF NOT EXISTS rawcontents ( cntid VARCHAR(32) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, "
            L"timestamp INTEGER NOT NULL )",
        };
        if (contents_.Construct(String(L"/Home/ambrel_cnts.db3"), true) != E_SUCCESS) return;
        for (const wchar_t* sql : schema) contents_.ExecuteSql(String(sql), true);
        ReadCounts();
        codec_.Construct();
        clock_.Construct(*this);
        clock_.Start(1000);
        // The texts are looked up for the work alone and their values are dropped.
        for (const wchar_t* id : {L"IDS_ALM_BODY_1_MIN", L"IDS_ALM_BODY_PD_MIN", L"IDS_COM_BODY_1_HOUR",
                                  L"IDS_MA_BODY_PD_HOURS", L"IDS_LBS_BODY_1_DAY", L"IDS_LBS_BODY_PD_DAYS"})
            Text(id);
        Qel::Locales::LocaleManager locales;
        if (locales.Construct() == E_SUCCESS) locales.GetSystemTimeZone();
    }

    // The counts and heights per type, and the count table when it differs.
    void ReadCounts()
    {
        // Types without any row are absent from a GROUP BY result, so their entries keep the 0 the
        // members start with.
        std::unique_ptr<Qel::Io::DbEnumerator> rows(contents_.QueryN(
            String(L"SELECT typeid, COUNT(cntid), SUM(listheight) FROM contents GROUP BY typeid")));
        while (rows && rows->MoveNext() == E_SUCCESS) {
            int type = 0, count = 0, sum = 0;
            // Guards the array index. A row whose typeid is outside 1 to 6 is skipped, and so is
            // also missing from the totals in entry 0.
            if (rows->GetIntAt(0, type) != E_SUCCESS || type < 1 || type >= kTypes) continue;
            rows->GetIntAt(1, count);
            rows->GetIntAt(2, sum);
            counts_[type] = count;
            heights_[type] = sum;
        }
        // Adds onto entry 0 and so relies on it starting at 0; the method runs once per object.
        // With 3 rows of type 1 (height 300) and 2 of type 5 (height 150), counts_ becomes
        // 5,3,0,0,0,2,0 and heights_[0] becomes 450.
        for (int i = 1; i < kTypes; ++i) {
            counts_[0] += counts_[i];
            heights_[0] += heights_[i];
        }
        std::unique_ptr<Qel::Io::DbEnumerator> stored(
            contents_.QueryN(String(L"SELECT typeid, numcontents, sumheights FROM categories ORDER BY typeid")));
        int type = 0;
        bool same = true;
        while (same && stored && stored->MoveNext() == E_SUCCESS) {
            int id = 0, count = 0, sum = 0;
            stored->GetIntAt(0, id);
            stored->GetIntAt(1, count);
            stored->GetIntAt(2, sum);
            // The table matches only if its rows are typeid 1, 2, 3 and so on in step with type.
            // The bound is tested before the arrays are indexed, so a seventh row gives 7 < 7,
            // which is false, and ends the comparison without reading past them.
            same = ++type < kTypes && id == type && count == counts_[type] && sum == heights_[type];
        }
        // All six rows must have been seen, those with a count of 0 included. A new, empty table
        // leaves type at 0 with same still true, and this second test is what sends it on to be
        // filled.
        if (same && type == kTypes - 1) return;
        // The delete and the inserts share one transaction, so the old rows and the new ones
        // change over together.
        contents_.BeginTransaction();
        contents_.ExecuteSql(String(L"DELETE FROM categories"), false);
        std::unique_ptr<Qel::Io::DbStatement> insert(
            contents_.CreateStatementN(String(L"INSERT INTO categories (typeid,numcontents,sumheights) VALUES(?,?,?)")));
        // One prepared statement is bound anew for each type; bind positions count from 0. The
        // enumerator each execution returns is owned by done and freed in the same round.
        for (int t = 1; insert && t < kTypes; ++t) {
            insert->BindInt(0, t);
            insert->BindInt(1, counts_[t]);
            insert->BindInt(2, heights_[t]);
            std::unique_ptr<Qel::Io::DbEnumerator> done(contents_.ExecuteStatementN(*insert));
        }
        contents_.CommitTransaction();
    }

    // Opens the second database and makes its tables, each before its own indexes. Nothing is read
    // from it, and a failure to open it does not stop the start.
    void OpenBuddyStore()
    {
        static const wchar_t* const schema[] = {
            L"CREATE TABLE IF NOT EXISTS buddies ( userid VARCHAR(32) UNIQUE PRIMARY KEY, appbuddy CHAR(1), fullname "
            L"TEXT, ucfullname TEXT, hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT, isnew INTEGER NOT "
            L"NULL DEFAULT 0)",
            L"CREATE INDEX IF NOT EXISTS buddies_ln ON buddies (ucfullname,userid)",
            L"CREATE INDEX IF NOT EXISTS buddies_ti ON buddies (isnew)",
            L"CREATE TABLE IF NOT EXISTS qel_members ( userid VARCHAR(32) UNIQUE PRIMARY KEY,  fullname TEXT, "
            L"ucfullname TEXT, hrefthumb TEXT, filepath TEXT, phonenum TEXT, emailaddr TEXT)",
            L"CREATE INDEX IF NOT EXISTS qel_members_ln ON qel_members (ucfullname,userid)",
            L"CREATE TABLE IF NOT EXISTS facebook_buddies (id INTEGER PRIMARY KEY, email TEXT, name TEXT, phonenum "
            L"TEXT, profileurl01 TEXT, profileurl02 TEXT)",
            L"CREATE INDEX IF NOT EXISTS facebook_buddies_ln ON facebook_buddies (email,phonenum)",
        };
        if (buddyStore_.Construct(String(L"/Home/ambrel_buddies.db3"), true) != E_SUCCESS) return;
        for (const wchar_t* sql : schema) buddyStore_.ExecuteSql(String(sql), true);
    }

    // Builds the box from the totals in entry 0. An empty store shows the two labels and hides the
    // list, any content does the reverse. Controls the layout does not provide are skipped one by
    // one, so a plain fallback form still gets drawn.
    void ShowContentBox()
    {
        using namespace Qel::Ui::Controls;
        auto* box = new Form();
        if (box->Construct(String(L"IDF_FORMCONTENTBOX")) != E_SUCCESS) box->Construct(FORM_STYLE_NORMAL);
        auto* title = dynamic_cast<Label*>(box->GetControl(String(L"IDC_LBNOCTNT"), true));
        auto* description = dynamic_cast<Label*>(box->GetControl(String(L"IDC_LBNOCTNTDESC"), true));
        list_ = dynamic_cast<SlidableList*>(box->GetControl(String(L"IDC_LISTCONTENS"), true));
        if (list_) {
            list_->SetBackgroundColor(Qel::Graphics::Color(0xFF, 0xFF, 0xFF));
            list_->SetTextOfEmptyList(String(L""));
            // The list reports back to OnListPropertyRequested, which uses list_; that pointer is
            // already set at this point.
            list_->AddSlidableListEventListener(*this);
        }
        if (Header* header = box->GetHeader()) {
            header->AddActionEventListener(*this);
            HeaderButton(*header, BUTTON_POSITION_LEFT, 20481, L"header_icon_list.png");
            HeaderButton(*header, BUTTON_POSITION_RIGHT, 20482, L"header_icon_delete.png");
            String heading;
            // Joins the text for all types and the total, so "All" with 12 contents reads "All
            // (12)".
            heading.Format(50, L"%ls (%d)", names_[0].GetPointer(), counts_[0]);
            header->SetTitleText(heading);
            // With no contents the right button is disabled.
            header->SetButtonEnabled(BUTTON_POSITION_RIGHT, counts_[0] > 0);
        }
        if (Footer* footer = box->GetFooter()) {
            // Clears whatever the layout put in the footer. The tabs added below then get the
            // indexes 0, 1 and 2 in the order they are added, and the calls after them address the
            // tabs by those indexes.
            footer->RemoveAllItems();
            footer->RemoveAllButtons();
            footer->RemoveBackButton();
            footer->AddActionEventListener(*this);
            footer->SetStyle(4);
            FooterTab(*footer, 24577, L"IDS_AMBR_TAB4_MY_CONTENT", L"footer_icon_contents.png");
            FooterTab(*footer, 24578, L"IDS_AMBR_TAB4_FRIENDS", L"footer_icon_friend.png");
            FooterTab(*footer, 24579, L"IDS_COM_BODY_SETTINGS", L"footer_icon_setting.png");
            footer->SetItemSelected(0);
            footer->SetItemNumberedBadgeIcon(0, UnreadCount());
            footer->SetItemNumberedBadgeIcon(1, 0);
            // The first tab works without a sign-in; the other two follow its result.
            footer->SetItemEnabled(1, signedIn_);
            footer->SetItemEnabled(2, signedIn_);
        }
        // The empty box's two texts: its notice split after the first sentence.
        String notice = Text(L"IDS_AMBR_POP_NO_CONTENT_RETRIEVE_CONTENT_FROM_WEB_TO_PHONE");
        int dot = -1;
        const bool empty = counts_[0] == 0;
        // The text is split just after its first full stop. For "No content. Get some." dot is 10,
        // head takes 11 characters, "No content.", and rest begins with the space. A text without
        // a full stop leaves both labels as the layout made them.
        if (title && description && notice.IndexOf(String(L"."), 0, dot) == E_SUCCESS && dot >= 0) {
            String head, rest;
            notice.SubString(0, dot + 1, head);
            notice.SubString(dot + 1, rest);
            title->SetText(empty ? head : String(L""));
            description->SetText(empty ? rest : String(L""));
            title->SetShowState(empty);
            description->SetShowState(empty);
        }
        if (list_) {
            list_->SetShowState(!empty);
            list_->SetItemCountAndHeight(counts_[0], heights_[0]);
        }
        boxTimer_.Construct(*this);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        // The form is added to the frame before it is made the current one, then drawn and shown.
        frame->AddControl(*box);
        frame->SetCurrentForm(*box);
        box->Draw();
        box->Show();
        // Set last, so that ContentBoxShown does not turn true before the box has been drawn and
        // shown.
        box_ = box;
    }

    // Counts the rows with viewcnt 0 for the first tab's badge; a failed query gives 0. There is
    // no filter on typeid, so rows that ReadCounts skips are counted here.
    int UnreadCount()
    {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(
            contents_.QueryN(String(L"SELECT count(cntid) FROM contents WHERE viewcnt=0")));
        int count = 0;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetIntAt(0, count);
        return count;
    }

    // Makes one header button. A picture that cannot be loaded leaves the button without an icon,
    // but it is still set. Presses arrive in OnActionPerformed, which is empty.
    static void HeaderButton(Qel::Ui::Controls::Header& header, Qel::Ui::Controls::ButtonPosition position, int action,
                             const wchar_t* icon)
    {
        Qel::Ui::Controls::ButtonItem button;
        button.Construct(Qel::Ui::Controls::BUTTON_ITEM_STYLE_ICON, action);
        if (Qel::Graphics::Bitmap* picture = Kept(icon))
            button.SetIcon(Qel::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, picture);
        header.SetButton(position, button);
    }

    // Appends one tab, so the order of the calls decides its index. The picture comes from Kept
    // and stays owned there.
    void FooterTab(Qel::Ui::Controls::Footer& footer, int action, const wchar_t* textId, const wchar_t* icon)
    {
        Qel::Ui::Controls::FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        if (Qel::Graphics::Bitmap* picture = Kept(icon)) item.SetIcon(Qel::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, picture);
        footer.AddItem(item);
    }

    // Borrowed from the platform in OnAppInitializing and not freed here.
    Qel::App::AppRegistry* registry_ = nullptr;
    String names_[kTypes];
    std::unique_ptr<Qel::Graphics::Bitmap> icons_[kTypes], thumbnails_[kTypes];
    // The zero start matters: ReadCounts writes only the types it finds and adds the totals onto
    // entry 0.
    int counts_[kTypes] = {}, heights_[kTypes] = {};
    Qel::Io::Database contents_, buddyStore_;
    // codec_ is constructed with the content store and the pair in codecs_ after the buddy store.
    Qel::Media::Image codec_, codecs_[2];
    Qel::Base::Runtime::Timer clock_, boxTimer_;
    Qel::Messaging::PushManager push_;
    Qel::App::NotificationManager notifications_;
    Qel::Social::Services::BuddyService buddies_;
    Qel::Social::Services::ProfileService buddyProfiles_, profiles_;
    Qel::Social::Services::PrivacyManager privacy_;
    Qel::Social::Services::SnsGateway gateway_;
    std::unique_ptr<Qel::Base::Runtime::Thread> worker_;
    bool signedIn_ = false;
    // Points into the content box's controls and is not owned; null until ShowContentBox finds the
    // list.
    Qel::Ui::Controls::SlidableList* list_ = nullptr;
    // Not owned or deleted here, as the form is handed to the frame. Null means the box is not up
    // yet.
    Qel::Ui::Controls::Form* box_ = nullptr;
};

}  // namespace pelagobench
