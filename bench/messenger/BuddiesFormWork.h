/*
 * Builds the drawn form on the main loop while the application initializes, then does the rest of
 * the start once, the first time it comes to the foreground. The steps feed each other through
 * members: the store must be open before the form is built, because its statements run in the
 * middle of that, and the server address from the registry and the phone's version and model must
 * be in place before the request address is joined. The request runs on its own thread and reports
 * back only through a user event, so the flag that ends the wait is written on the main loop
 * alone. Most values read on the way are dropped, since reading them is the work being measured.
 */
#pragma once
// An anchor of the messenger's start on a registered root: a platform
// application doing the platform work of the start up to the drawn buddies
// tab (bench/README.md).

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "DbManager.h"
#include "InitialAppParent.h"
#include "ParloFormWork.h"
#include "Qel/App/AppResource.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Telephony/SimInfo.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/SearchBar.h"

namespace parlobench {

// The platform work of the registered start without the messenger: the
// string file read and parsed into a map, the network account asked for
// and set, the sealed settings registry opened with the application's key,
// each of the messenger's 64 entries read and the file flushed, the
// encrypted store opened through the messenger's own database class, a push
// manager and two timers made, the phone's address book opened and its
// first page asked for, an empty form for the form manager, and a form of
// the buddies tab's controls drawn: a header with a title and two icon
// buttons (4 pictures), a tab bar of 3 items with 6 pictures, a hidden
// search bar over a grouped list, the buddy list's two statements run on
// the store, the list's 19 pictures, the three labels of an empty list and
// a hidden list view. Once in the foreground: the free storage, the SIM,
// language, platform and application version read, the country file read,
// sorted and split, and the start-up call (the version request, on the
// registry's address) made on an event-driven thread of its own through the
// platform's HTTP session; its reply is read, parsed and posted to the main
// loop, where Answered() turns true.
class BuddiesFormWork : public ParloFormWork,
                        public Qel::Messaging::IPushManagerListener,
                        public Qel::Messaging::IPushEventListener,
                        public Qel::Base::Runtime::ITimerEventListener {
public:
    static Qel::App::Application* CreateInstance() { return new BuddiesFormWork(); }
    // True means there is nothing left to wait for, not that the server replied: it also turns
    // true after an aborted request, a status other than 200, or a thread that could not be
    // started.
    static bool Answered() { return answered_; }

    ~BuddiesFormWork() override
    {
        // The thread must have ended before its object is deleted, because its callbacks use the
        // members of that object. The join comes in the destructor's body, so the store, the push
        // manager and the pictures, which are released after the body, outlive the thread.
        if (call_) {
            call_->Join();
            delete call_;
        }
    }

    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        // The flag is static and so outlives an instance. Without this reset, a second run in the
        // same process would look answered before its own call was made.
        answered_ = false;
        LoadStrings();
        Qel::Net::NetAccountManager accounts;
        if (accounts.Construct() == E_SUCCESS) {
            Qel::Net::NetAccountId id = accounts.GetAppNetAccountId(Qel::Base::String("Parlo"));
            // The id set is the one just read, so the setting call is made without choosing
            // another account. An invalid handle is not written back.
            if (id != Qel::Net::INVALID_HANDLE) accounts.SetAppNetAccountId(id);
        }
        Settings();
        store_ = std::make_unique<DbManager>();
        store_->Construct();
        push_ = std::make_unique<Qel::Messaging::PushManager>();
        push_->Construct(*this, *this);
        // The two timers are constructed and held but not started.
        for (auto& timer : timers_) {
            timer = std::make_unique<Qel::Base::Runtime::Timer>();
            timer->Construct(*this);
        }
        AddressBook();
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        // This form stays empty and is not made the current one; it stands in the frame beside the
        // buddies form, which is the one drawn and shown below.
        auto* manager = new Qel::Ui::Controls::Form();
        manager->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
        frame->AddControl(*manager);
        // Needs store_ to be constructed already, since building the form runs the buddy list's
        // statements on it. The form comes back unattached, and adding it to the frame is left to
        // this method.
        Qel::Ui::Controls::Form* form = BuddiesForm();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        form->Draw();
        form->Show();
        return true;
    }

    void OnForeground() override
    {
        // The application can come to the foreground more than once. call_ is set on the first
        // pass and kept even when the thread fails to start, so neither the reads nor the request
        // are repeated.
        if (call_) return;
        long long available = 0;
        Qel::System::RuntimeInfo::GetValue(Qel::Base::String("AvailableInternalStorage"), available);
        // Has to come before VersionUri() below, which takes the platform version and the model
        // from the members filled here.
        PhoneInfo();
        Countries();
        call_ = new VersionCall(VersionUri());
        if (call_->Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                             Qel::Base::Runtime::THREAD_PRIORITY_MID) != E_SUCCESS ||
            call_->Start() != E_SUCCESS)
            answered_ = true;   // no call to wait for: the run reports no figure then
    }

    // Runs on the main loop when the call's thread has sent its user event. That event carries
    // null arguments, so the delete does nothing for it, but a list sent with an event would be
    // this method's to free.
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override
    {
        delete args;
        answered_ = true;
    }

    // Required by the listener interface. No timer is started here, so there is nothing to do on
    // expiry; the push handlers below are empty for a like reason, as no registration is asked
    // for.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {}
    void OnPushServiceRegistered(Qel::Base::RequestId, const Qel::Base::String&, result, const Qel::Base::String&,
                                 const Qel::Base::String&) override
    {
    }
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, const Qel::Base::String&,
                                   const Qel::Base::String&) override
    {
    }
    void OnPushMessageReceived(const Qel::Messaging::PushMessage&) override {}

private:
    // The version request on a thread of its own: the reply read as it
    // comes, parsed once whole, and told to the main loop.
    class VersionCall : public Qel::Base::Runtime::Thread, public Qel::Net::Http::IHttpTransactionEventListener {
    public:
        // The address is copied into a member because the caller passes a temporary that is gone
        // before the thread runs.
        explicit VersionCall(const Qel::Base::String& uri) : uri_(uri) {}
        ~VersionCall() override { delete session_; }

        // Runs on the new thread, so the session is made on the thread whose loop will deliver its
        // events. Every failure leaves through Told(), which wakes the main loop and gives the
        // false that OnStart returns; without it the wait for Answered() would have no end. On
        // success the method returns at once and the transaction callbacks carry on.
        bool OnStart() override
        {
            using namespace Qel::Net::Http;
            session_ = new HttpSession();
            if (session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, uri_, nullptr,
                                    NET_HTTP_COOKIE_FLAG_DEFAULT) != E_SUCCESS)
                return Told();
            session_->SetAutoRedirectionEnabled(true);
            HttpTransaction* t = session_->OpenTransactionN();
            if (t == nullptr || t->AddHttpTransactionListener(*this) != E_SUCCESS) return Told();
            t->GetRequest()->SetMethod(NET_HTTP_METHOD_GET);
            t->GetRequest()->SetUri(uri_);
            if (t->Submit() != E_SUCCESS) return Told();
            return true;
        }
        void OnStop() override
        {
            delete session_;   // on the thread whose loop ran it
            // Cleared so that the destructor's delete finds null and does not free the session
            // twice. The destructor still frees it if OnStop has not run.
            session_ = nullptr;
            Told();
        }

        // Can be called several times for one reply, each time with the next part: parts of 1000
        // and 200 bytes leave 1200 bytes in received_. The buffer is handed over by ReadBodyN,
        // hence the unique_ptr, and only the bytes up to its limit are taken. The body of a reply
        // with a status other than 200 is not collected.
        void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t, int) override
        {
            Qel::Net::Http::HttpResponse* response = t.GetResponse();
            if (response == nullptr || response->GetHttpStatusCode() != 200) return;
            std::unique_ptr<Qel::Base::ByteBuffer> part(response->ReadBodyN());
            if (part) received_.append(reinterpret_cast<const char*>(part->GetPointer()), part->GetLimit());
        }
        void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t) override
        {
            Qel::Net::Http::HttpResponse* response = t.GetResponse();
            if (response != nullptr && response->GetHttpStatusCode() == 200) {
                // Parsing waits until the transaction is complete, because a part alone need not
                // be well-formed XML. A reply that cannot be parsed gives a null document and,
                // with these options, no printed messages; the call ends the same way.
                // XML_PARSE_NONET keeps the parser from fetching anything itself.
                std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
                    xmlReadMemory(received_.data(), static_cast<int>(received_.size()), "reply.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                    xmlFreeDoc);
                // The document is not used further; this keeps the parse from being optimized
                // away.
                benchmark::DoNotOptimize(doc.get());
            }
            // Ends the thread's event loop whatever the status was, which leads to OnStop and from
            // there to the message to the main loop.
            Stop();
        }
        // Ends as a completed request does, so a refused or broken connection also lets the main
        // loop stop waiting. The reason is not passed on.
        void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result) override
        {
            Stop();
        }
        void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
        void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int,
                                          bool) override
        {
        }
        void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                    Qel::Base::String* cert) override
        {
            delete cert;
        }

    private:
        // Tells the main loop once that the call has ended; false for OnStart.
        bool Told()
        {
            // exchange() returns the earlier value while setting the new one, so the first caller
            // sees false and sends the event, and a later one sees true and leaves. A failed
            // OnStart followed by OnStop therefore still sends a single event.
            if (told_.exchange(true)) return false;
            if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->SendUserEvent(1, nullptr);
            return false;
        }
        Qel::Base::String uri_;
        Qel::Net::Http::HttpSession* session_ = nullptr;
        std::string received_;
        std::atomic<bool> told_{false};
    };

    // Each of the messenger's entries read (a missing one added) and the
    // file flushed; the version server's address kept.
    void Settings()
    {
        Qel::Io::Registry registry;
        // When the registry cannot be opened, versionServer_ stays empty and the request address
        // starts at its path.
        if (!OpenSettings(registry)) return;
        for (const auto& [section, entry] : InitialAppParent::EntryNames()) {
            registry.AddSection(section);
            Qel::Base::String value;
            // A missing entry is added as "-1", but versionServer_ is set only from a value that
            // was really read, so the placeholder is not taken for a server address.
            if (registry.GetValue(section, entry, value) != E_SUCCESS)
                registry.AddValue(section, entry, Qel::Base::String("-1"));
            else if (entry == Qel::Base::String("NT_VERSION"))
                versionServer_ = value;
        }
        registry.Flush();
    }

    void AddressBook()
    {
        Qel::Social::Addressbook book;
        if (book.Construct() != E_SUCCESS) return;
        // Pages count from 1, and the loop asks for one more than the full pages to reach the
        // remainder. With 1200 contacts, pages is 2 and pages 1 to 3 are asked for, the last
        // holding 200. With none, page 1 is still asked for once; with exactly 500, a second page
        // past the last contact is asked for too.
        const int pages = book.GetContactCount() / 500;
        for (int page = 1; page <= pages + 1; ++page) {
            std::unique_ptr<Qel::Base::Collection::IList> contacts(book.GetContactsInBriefN(page, 500));
            if (!contacts) break;
            // The unique_ptr frees only the list itself; passing true makes the list delete the
            // contacts in it first.
            contacts->RemoveAll(true);
        }
    }

    // The pointer returned is borrowed: pictures_ owns the bitmap for as long as this object
    // lives. Growth of the vector moves the owners, not the bitmaps, so earlier pointers stay
    // valid. The result is null when there are no resources or the picture cannot be loaded.
    Qel::Graphics::Bitmap* Picture(const char* name)
    {
        Qel::App::AppResource* resources = Qel::App::AppResource::GetInstance();
        pictures_.emplace_back(resources ? resources->GetBitmapN(Qel::Base::String(name)) : nullptr);
        return pictures_.back().get();
    }

    Qel::Ui::Controls::Form* BuddiesForm()
    {
        using namespace Qel::Ui::Controls;
        using Qel::Graphics::Color;
        using Qel::Graphics::Rectangle;
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER | FORM_STYLE_HEADER);
        form->SetName(Qel::Base::String("BUDDY"));
        form->SetOrientation(Qel::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);

        Header* header = form->GetHeader();
        header->SetColor(Color(190, 95, 10, 255));
        header->SetButtonColor(BUTTON_ITEM_STATUS_NORMAL, Color(214, 110, 20, 255));
        header->SetButtonColor(BUTTON_ITEM_STATUS_PRESSED, Color(169, 91, 21, 255));
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text("IDS_BUDDY_BUDDIES"));
        // The order matters: the two normal pictures come first, then their pressed versions, so
        // the button at index side takes entries side and side + 2. The left button uses 0 and 2,
        // the right one 1 and 3.
        static const char* const headerIcons[4] = {
            "/common/parlo_header_icon_more_chat.png", "/common/parlo_header_icon_more.png",
            "/common/parlo_header_icon_more_chat_press.png", "/common/parlo_header_icon_more_press.png"};
        Qel::Graphics::Bitmap* icons[4];
        for (int i = 0; i < 4; ++i) icons[i] = Picture(headerIcons[i]);
        for (int side = 0; side < 2; ++side) {
            ButtonItem button;
            button.Construct(BUTTON_ITEM_STYLE_ICON, 100 + side);
            button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icons[side]);
            button.SetIcon(BUTTON_ITEM_STATUS_PRESSED, icons[side + 2]);
            header->SetButton(side == 0 ? BUTTON_POSITION_LEFT : BUTTON_POSITION_RIGHT, button);
        }

        Footer* bar = form->GetFooter();
        bar->SetColor(Color(62, 39, 15, 255));
        bar->SetItemColor(BUTTON_ITEM_STATUS_PRESSED, Color(190, 95, 10, 255));
        bar->SetItemColor(BUTTON_ITEM_STATUS_HIGHLIGHTED, Color(190, 95, 10, 255));
        bar->SetStyle(FOOTER_STYLE_TAB);
        static const char* const tabs[3] = {"IDS_BUDDY_BUDDIES", "IDS_CAHTLIST_TITLE", "IDS_MYPAGE"};
        // Three normal pictures followed by their three pressed versions, in the order of the tabs
        // above. Tab 1 takes entries 1 and 4, and the highlighted state shares the pressed
        // picture.
        static const char* const tabIcons[6] = {
            "/common/parlo_footer_icon_buddies.png",       "/common/parlo_footer_icon_chat.png",
            "/common/parlo_footer_icon_mypage.png",        "/common/parlo_footer_icon_buddies_press.png",
            "/common/parlo_footer_icon_chat_press.png",    "/common/parlo_footer_icon_mypage_press.png"};
        Qel::Graphics::Bitmap* tabPictures[6];
        for (int i = 0; i < 6; ++i) tabPictures[i] = Picture(tabIcons[i]);
        for (int i = 0; i < 3; ++i) {
            FooterItem item;
            item.Construct(200 + i);
            item.SetText(Text(tabs[i]));
            item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, tabPictures[i]);
            item.SetIcon(BUTTON_ITEM_STATUS_PRESSED, tabPictures[i + 3]);
            item.SetIcon(BUTTON_ITEM_STATUS_HIGHLIGHTED, tabPictures[i + 3]);
            bar->AddItem(item);
        }
        bar->SetItemSelected(0);

        const Rectangle bounds = form->GetClientAreaBounds();
        const Rectangle area(0, 0, bounds.width, bounds.height);
        // Height of the search bar and also the top of the list view made last, so the two meet
        // without overlapping: in an area 1000 high the list starts at 72 and is 928 high.
        constexpr int kSearch = 72;
        auto* results = new GroupedListView();
        results->Construct(area, GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
        auto* search = new SearchBar();
        search->Construct(Rectangle(0, 0, area.width, kSearch), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
        search->SetLimitLength(48);
        search->SetGuideText(Text("IDS_BUDDY_SEARCH_BUDDY"));
        // The grouped list is handed to the search bar as its content and is not added to the form
        // directly.
        search->SetContent(results);
        search->SetShowState(false);
        form->AddControl(*search);

        // The rows are read and dropped, not put into any control, which is why the form goes on
        // to show the labels of an empty list.
        BuddyList();
        static const char* const listPictures[19] = {
            "/common/qmr_caller_id.png", "/buddy/parlo_indexed_list_up.png", "/buddy/parlo_indexed_list_down.png",
            "/common/parlo_dim.png", "/buddy/parlo_log_call.png", "/buddy/parlo_log_call_press.png",
            "/buddy/parlo_log_call_dim.png", "/buddy/parlo_icon_message.png", "/buddy/parlo_icon_message_press.png",
            "/buddy/parlo_icon_message_dim.png", "/buddy/parlo_log_v_call_icon.png",
            "/buddy/parlo_log_v_call_icon_press.png", "/buddy/parlo_log_v_call_icon_dim.png",
            "/buddy/parlo_icon_remove_favorites.png", "/buddy/parlo_icon_remove_favorites_press.png",
            "/buddy/parlo_icon_add_favorites.png", "/buddy/parlo_icon_add_favorites_press.png",
            "/buddy/parlo_icon_block_02.png", "/buddy/parlo_icon_block_02_press.png"};
        Qel::Graphics::Bitmap* dim = nullptr;
        for (int i = 0; i < 19; ++i) {
            Qel::Graphics::Bitmap* picture = Picture(listPictures[i]);
            // Entry 3, the dim picture, is the only one shown, as the background of the picture
            // label. The other 18 are loaded for the work of loading them, so a change to the
            // table's order must keep this index in step.
            if (i == 3) dim = picture;
        }
        auto* background = new Label();
        background->Construct(area, Qel::Base::String());
        background->SetBackgroundColor(Color(79, 109, 124, 255));
        auto* picture = new Label();
        // Centred across, with its top at two fifths of the height left over. In an area of 720 by
        // 1040, x is (720 - 240) / 2 = 240 and y is (1040 - 240) / 5 * 2 = 320.
        picture->Construct(Rectangle((area.width - 240) / 2, (area.height - 240) / 5 * 2, 240, 240),
                           Qel::Base::String());
        if (dim) picture->SetBackgroundBitmap(*dim);
        auto* line = new Label();
        // The top works out to the picture's top plus its height: for a height of 1040, (800 / 5 +
        // 120) * 2 = 560, which is 320 + 240. Both formulas divide by 5 before doubling, so they
        // round alike and the text touches the picture at any height. Change them together.
        line->Construct(Rectangle(0, ((area.height - 240) / 5 + 120) * 2, area.width, 42), Text("IDS_COMMON_NOBUDDIES"));
        line->SetTextConfig(42, LABEL_TEXT_STYLE_NORMAL);
        line->SetTextColor(Color(255, 255, 255, 255));
        line->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        for (Label* label : {background, picture, line}) form->AddControl(*label);

        auto* list = new ListView();
        list->Construct(Rectangle(0, kSearch, area.width, area.height - kSearch), true, false);
        list->SetBackgroundColor(Color(0, 0, 0, 255));
        list->SetShowState(false);
        form->AddControl(*list);
        return form;
    }

    // The statements of the buddies tab's list, grouped by group, each row's
    // columns read as texts.
    void BuddyList()
    {
        // The left join keeps a buddy without a relationship row and gives it grade 0. The second
        // statement uses inner joins, so a group is counted by its buddies with status F alone:
        // three members of whom two have it count as 2, and a group with none gives no row.
        static const char* const statements[2] = {
            "SELECT b.buddyNO, b.email, b.favoriteFlag, b.profilePath, b.name, b.phoneNumber, b.statusMsg, "
            "ifnull(br.grade,0) br_grade, b.buddyID, b.updateStatus, b.birthday, b.knownPhoneNumberFlag, "
            "b.phoneNumberShowFlag FROM BUDDY b LEFT JOIN BUDDY_RELATIONSHIP br ON b.buddyNO = br.buddyNO "
            "WHERE b.friendStatus = 'F' ORDER BY substr(upper(b.name),1,1), b.name collate nocase ",
            "SELECT g.name name, count(gr.groupNO) count, ifnull(g.initGroupFlag, 'N') FROM BUDDY_GROUP_RELATION gr, "
            "BUDDY_GROUP g, BUDDY b WHERE gr.groupNO = g.groupNO AND gr.buddyNO = b.buddyNO AND b.friendStatus = 'F' "
            "GROUP BY gr.groupNO ORDER BY g.nullGroupFlag, gr.groupNO "};
        for (const char* sql : statements) {
            std::unique_ptr<Qel::Io::DbEnumerator> rows(store_->ExecuteSqlWithQuery(Qel::Base::String(sql)));
            // A statement that fails gives a null enumerator and is skipped. Each enumerator is
            // released before the next statement runs.
            while (rows && rows->MoveNext() == E_SUCCESS) {
                for (int column = 0; column < rows->GetColumnCount(); ++column) {
                    Qel::Base::String value;
                    rows->GetStringAt(column, value);
                }
            }
        }
    }

    void PhoneInfo()
    {
        Qel::Telephony::SimInfo sim;
        // The country code is read and dropped, as is the language code below; only the platform
        // version and the model are kept, for the request address.
        if (sim.Construct() == E_SUCCESS && sim.IsAvailable()) sim.GetMcc();
        Qel::Base::String language;
        if (Qel::System::SettingInfo::GetValue(Qel::Base::String("Language"), language) == E_SUCCESS)
            Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(
                Qel::Locales::Locale::StringToLanguageCode(language));
        Qel::System::SystemInfo::GetValue(Qel::Base::String("PlatformVersion"), platformVersion_);
        Qel::System::SystemInfo::GetValue(Qel::Base::String("ModelName"), model_);
    }

    // The country file's lines sorted, split into their three fields, and
    // the names told apart without regard to case.
    void Countries()
    {
        Qel::Io::File file;
        std::vector<Qel::Base::String> lines;
        if (file.Construct(Qel::Base::String("/Res/data/Contry.txt"), Qel::Base::String("r")) == E_SUCCESS) {
            Qel::Base::String line;
            // Lines of up to two characters are left out, which drops blank ones even when their
            // line ending is still attached. If the file cannot be opened, lines stays empty and
            // the steps below do nothing.
            while (file.Read(line) == E_SUCCESS)
                if (line.GetLength() > 2) lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::unordered_set<std::string> names;
        std::vector<std::vector<std::string>> rows;
        for (const Qel::Base::String& line : lines) {
            // Starts with one empty field, and each comma opens another. "Aland,AX,358" followed
            // by a line ending gives "Aland", "AX" and "358". Going byte by byte works for UTF-8
            // names, since a comma or line ending is not part of a longer character.
            std::vector<std::string> fields(1);
            for (char c : line.ToUtf8()) {
                if (c == ',') fields.emplace_back();
                else if (c != '\n' && c != '\r') fields.back() += c;
            }
            // Gives each row exactly three fields: a short line is filled up with empty ones and
            // anything after the third is dropped. It also makes fields[0] certain to exist below.
            fields.resize(3);
            Qel::Base::String upper;
            Qel::Base::String::FromUtf8(fields[0]).ToUpper(upper);
            // "Chad" and "CHAD" become one name here but remain two rows. The name has to be taken
            // before the next line moves the fields away.
            names.insert(upper.ToUtf8());
            rows.push_back(std::move(fields));
        }
        benchmark::DoNotOptimize(names.size() + rows.size());
    }

    // Joins what Settings() and PhoneInfo() left in the members, so both must have run. The path
    // brings its own leading slash. With version 1.0 and model M1 the query reads
    // platform=lumora&osversion=1.0&model=M1&appversion= and then the application's version.
    Qel::Base::String VersionUri() const
    {
        Qel::Base::String uri = versionServer_;
        uri.Append(Qel::Base::String("/v2/version?platform=lumora&osversion="));
        uri.Append(platformVersion_);
        uri.Append(Qel::Base::String("&model="));
        uri.Append(model_);
        uri.Append(Qel::Base::String("&appversion="));
        uri.Append(GetAppVersion());
        return uri;
    }

    // Static so that Answered() can be asked without an instance. It is a plain bool because the
    // call's thread does not touch it and sends an event instead.
    static inline bool answered_ = false;
    std::unique_ptr<DbManager> store_;
    std::unique_ptr<Qel::Messaging::PushManager> push_;
    std::unique_ptr<Qel::Base::Runtime::Timer> timers_[2];
    std::vector<std::unique_ptr<Qel::Graphics::Bitmap>> pictures_;
    Qel::Base::String versionServer_, platformVersion_, model_;
    // Owned by this object and null until the first foreground; being set also marks the
    // foreground work as done.
    VersionCall* call_ = nullptr;
};

}  // namespace parlobench
