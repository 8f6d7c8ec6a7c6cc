/*
 * Prepares a host root, a catalogue emulator and endpoint mappings for a test, runs the
 * application on the main loop, and lets test bodies drive screens and wait on them. The emulator
 * belongs to the fixture and is the one source of both the ports the application is sent to and
 * the request log that the counting helpers read. So whatever replaces the emulator must also map
 * the hosts again. The waiting helpers turn the loop until a condition holds and return whether it
 * did, and they work only inside a body passed to Launch, where the application's singletons
 * exist.
 */
#include "AppHarness.h"

#include "Qel/Content/MetadataFixtures.h"

#include "Control/SimplePopup.h"
#include "Form/Base/DummyForm.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/DeleteMyAlbumForms.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToBasketForms.h"
#include "Form/MyMusic/AddTrackForms.h"
#include "Form/MyMusic/SelectMyAlbumForm.h"
#include "Form/MyMusic/MyAlbumForm.h"
#include "Form/MyMusic/RecentlyPlayedTracksForm.h"
#include "Form/MyPage/SignInForm.h"
#include "Form/MyPage/SignUpForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/UiDriver.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"
#include "Form/Common/ArtistDetailForm.h"
#include "Form/Common/CatalogueToBasketForm.h"
#include "Form/Base/StandInForm.h"
#include "Form/MyMusic/LocalTracksForm.h"
#include "Form/MyMusic/MyMusicForm.h"
#include "Form/Common/AlbumDetailForm.h"
#include "Form/Common/ArtistTopTracksForm.h"
#include "Form/Featured/TopTracksForm.h"
#include "Form/Featured/AlbumListForms.h"
#include "Form/Featured/FeaturedForm.h"
#include "Form/Genres/GenreAlbumsForm.h"
#include "Form/Genres/GenresForm.h"
#include "Form/MyPage/MyPageForm.h"
#include "Form/Common/AlbumInfoForm.h"
#include "Form/Common/DisclaimerForm.h"
#include "Form/Common/TrackInfoForm.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Form/MyPage/PurchasedAlbumDetails.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Form/MyPage/AddCardForm.h"
#include "Form/MyPage/BasketAlbumDetailForm.h"
#include "Form/MyPage/BasketListForm.h"
#include "Form/Player/PlayerForm.h"
#include "Form/Search/SearchForm.h"
#include "Form/Search/SearchPickForms.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "data/DataManager.h"
#include "request/ServiceSettings.h"
#include "Qel/Ui/Controls/Frame.h"

namespace sonaratest {

// The root comes first, since the copied resources and the emulator's tls folder are placed under
// it. An emulator that does not start ends this function before the hosts are mapped; GoogleTest
// still calls TearDown then, which deletes the object.
void AppTest::SetUp() {
    HostRootTest::SetUp();
    // The trailing "/." copies what is in the folder, hidden files included, so the files land
    // directly in Res and not one level deeper.
    qeltest::RunShell(std::string("cp -r '") + SONARA_RES + "/.' '" + HostPath("Res") + "'");
    qeltest::RunShell(std::string("cp '") + SONARA_RES + "/service.xml' '" + HostPath("Home/service.xml") + "'");
    Qel::Host::DeviceProfile::Set("sim.mcc", "234");
    emulator_ = new CatalogueEmulator(Root() + "/tls");
    ASSERT_TRUE(emulator_->Started());
    MapEmulator();
}

// The port is read from the emulator at the time of the call, so the mapping holds for that one
// instance and has to be made again for the next.
void AppTest::MapEmulator() const {
    for (const char* host : {"api.catalogue.sonara.test", "www.catalogue.sonara.test"})
        Qel::Net::NetConnectionHost::MapEndpoint(host, 80, emulator_->HttpPort());
}

// The old emulator is gone before the new one starts, so a reference taken earlier from Emulator()
// dangles afterwards. Hits and QueryValues then read the new emulator's log, not the old one's.
void AppTest::ReplaceEmulator(const std::string& fixtures, const std::vector<std::string>& options) {
    delete emulator_;
    emulator_ = new CatalogueEmulator(Root() + "/tls", fixtures, options);
    ASSERT_TRUE(emulator_->Started());
    MapEmulator();
}

// Timeouts, service settings and endpoint mappings are static and would otherwise carry over into
// the next test of the process. Deleting a null emulator is harmless, which covers a SetUp that
// ended early.
void AppTest::TearDown() {
    BaseRequest::ResetTimeouts();
    ServiceSettings::Reset();
    Qel::Net::NetConnectionHost::Reset();
    Qel::Net::NetConnectionHost::SetCaFile("");
    delete emulator_;
    emulator_ = nullptr;
    HostRootTest::TearDown();
}

// Each title becomes a file name as it stands: "Song" gives "/Media/Sounds/Song.mp3". Equal titles
// share one file and one fixture, yet their path is returned once for each.
std::vector<std::string> AppTest::WriteTracks(const std::vector<std::string>& titles) const {
    std::vector<std::string> paths;
    for (const std::string& t : titles) {
        std::string path = "/Media/Sounds/" + t + ".mp3";
        // Dropping the leading slash turns the phone's absolute path into one relative to the host
        // root. The content is no real audio; title, artist and length come from the fixture set
        // under the phone path.
        WriteFile(path.substr(1), "sound");
        Qel::Content::MetadataFixture f;
        f.title = Qel::Base::String(t.c_str());
        f.artist = Qel::Base::String("Band");
        f.durationMs = 60000;
        Qel::Content::MetadataFixtures::Set(Qel::Base::String(path.c_str()), f);
        paths.push_back(path);
    }
    return paths;
}

// Finds the type by trying casts on the frame's current form. The result is 0 while there is no
// form manager or frame, and also for a null form or a class not listed here, since every cast
// then fails.
FormType AppTest::ShownForm() {
    FormManager* forms = FormManager::ms_this;
    if (!forms || !forms->m_pFrame) return 0;
    Qel::Ui::Controls::Form* form = forms->m_pFrame->GetCurrentForm();
    // These three classes each carry their own type, so they are asked for it instead of being
    // given a fixed one.
    if (auto* f = dynamic_cast<StandInForm*>(form)) return f->GetFormType();
    if (auto* f = dynamic_cast<StandInTabForm*>(form)) return f->GetFormType();
    if (auto* f = dynamic_cast<CatalogueToBasketForm*>(form)) return f->GetFormType();
    // A cast also succeeds for a derived class and the first match wins, so a class that derives
    // from another one in this chain must be tested before its base.
    if (dynamic_cast<DummyForm*>(form)) return FORM_DUMMY;
    if (dynamic_cast<MyMusicForm*>(form)) return FORM_MY_MUSIC;
    if (dynamic_cast<PlayerForm*>(form)) return FORM_PLAYER;
    if (dynamic_cast<SearchForm*>(form)) return FORM_SEARCH;
    if (dynamic_cast<SignInForm*>(form)) return FORM_SIGN_IN;
    if (dynamic_cast<SignUpForm*>(form)) return FORM_SIGN_UP;
    if (dynamic_cast<SearchTrackToMyAlbumForm*>(form)) return FORM_SEARCH_TRACK_TO_MY_ALBUM;
    if (dynamic_cast<SearchTrackToBasketForm*>(form)) return FORM_SEARCH_TRACK_TO_BASKET;
    if (dynamic_cast<SearchAlbumToMyAlbumForm*>(form)) return FORM_SEARCH_ALBUM_TO_MY_ALBUM;
    if (dynamic_cast<SearchAlbumToBasketForm*>(form)) return FORM_SEARCH_ALBUM_TO_BASKET;
    if (dynamic_cast<MyDeviceForm*>(form)) return FORM_MY_DEVICE;
    if (dynamic_cast<DownloadedForm*>(form)) return FORM_DOWNLOADED;
    if (dynamic_cast<AllTracksForm*>(form)) return FORM_ALL_TRACKS;
    if (dynamic_cast<RecentlyPlayedTracksForm*>(form)) return FORM_RECENTLY_PLAYED;
    if (dynamic_cast<MyAlbumForm*>(form)) return FORM_MY_ALBUM;
    if (dynamic_cast<AllTracksToBasketForm*>(form)) return FORM_ALL_TRACKS_TO_BASKET;
    if (dynamic_cast<MyAlbumTracksToBasketForm*>(form)) return FORM_MY_ALBUM_TRACKS_TO_BASKET;
    if (dynamic_cast<CreateMyAlbumForm*>(form)) return FORM_CREATE_MY_ALBUM;
    if (dynamic_cast<EditMyAlbumForm*>(form)) return FORM_EDIT_MY_ALBUM;
    if (dynamic_cast<DeleteMyAlbumTracksForm*>(form)) return FORM_DELETE_MY_ALBUM_TRACKS;
    if (dynamic_cast<DeleteMyAlbumForm*>(form)) return FORM_DELETE_MY_ALBUM;
    if (dynamic_cast<SelectMyAlbumForm*>(form)) return FORM_SELECT_MY_ALBUM;
    if (dynamic_cast<AddTrackGenresForm*>(form)) return FORM_ADD_TRACK_GENRES;
    if (dynamic_cast<AddTrackGenreAlbumsForm*>(form)) return FORM_ADD_TRACK_GENRE_ALBUMS;
    if (dynamic_cast<AddTrackToMyAlbum*>(form)) return FORM_ADD_TRACK_TO_MY_ALBUM;
    if (dynamic_cast<BasketListForm*>(form)) return FORM_BASKET;
    if (dynamic_cast<BasketAlbumDetailForm*>(form)) return FORM_BASKET_ALBUM_DETAIL;
    if (dynamic_cast<AddCardForm*>(form)) return FORM_ADD_CARD;
    if (dynamic_cast<FeaturedForm*>(form)) return FORM_FEATURED;
    if (dynamic_cast<GenreAlbumsForm*>(form)) return FORM_GENRE_ALBUMS;
    if (dynamic_cast<GenresForm*>(form)) return FORM_GENRES;
    if (dynamic_cast<MyPageForm*>(form)) return FORM_MY_PAGE;
    if (dynamic_cast<PurchasedListForm*>(form)) return FORM_PURCHASED_LIST;
    if (dynamic_cast<PaymentInfoForm*>(form)) return FORM_PAYMENT_INFO;
    if (dynamic_cast<RemoveCardForm*>(form)) return FORM_REMOVE_CARD;
    if (dynamic_cast<CardTypeForm*>(form)) return FORM_CARD_TYPE;
    if (dynamic_cast<DisclaimerForm*>(form)) return FORM_DISCLAIMER;
    if (dynamic_cast<AlbumInfoForm*>(form)) return FORM_ALBUM_INFO;
    if (dynamic_cast<TrackInfoForm*>(form)) return FORM_TRACK_INFO;
    if (dynamic_cast<PurchasedAlbumDetails*>(form)) return FORM_PURCHASED_ALBUM;
    if (dynamic_cast<AlbumDetailForm*>(form)) return FORM_ALBUM_DETAIL;
    if (dynamic_cast<TopTracksForm*>(form)) return 8;
    if (dynamic_cast<ArtistTopTracksForm*>(form)) return 31;
    if (dynamic_cast<ArtistDetailForm*>(form)) return FORM_ARTIST_DETAIL;
    if (auto* f = dynamic_cast<AlbumListForm*>(form)) {
        // The kind is used directly as the index, so it must be 0, 1 or 2; kind 1, for example,
        // gives 11.
        const FormType ids[] = {5, 11, 14};
        return ids[f->GetKind()];
    }
    return 0;
}

// A failed assertion leaves only this helper, not the calling test, which goes on unless it checks
// for a fatal failure itself.
void AppTest::TypeSignIn(const char* login, const char* password) {
    // The screen's basket step first: its popup covers the fields.
    ASSERT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; },
                                      std::chrono::milliseconds(20000)));
    Qel::Ui::UiDriver driver;
    ASSERT_EQ(driver.Type(Qel::Base::String(u"IDC_SIGN_IN_LOGIN"), Qel::Base::String(login)), E_SUCCESS);
    ASSERT_EQ(driver.Type(Qel::Base::String(u"IDC_SIGN_IN_PASSWORD"), Qel::Base::String(password)), E_SUCCESS);
    // The cast is needed because the command button belongs to the edit field and not to the
    // general control that the lookup by name gives.
    auto* field = dynamic_cast<Qel::Ui::Controls::EditField*>(driver.FindByName(Qel::Base::String(u"IDC_SIGN_IN_PASSWORD")));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT), E_SUCCESS);
    driver.Settle();
}

// All conditions must hold in the same check. The data manager is tested for null before it is
// asked about the basket, so waiting may begin before it exists.
bool AppTest::WaitFeatured() {
    return qeltest::RunLoopUntil([] {
        return ShownForm() == FORM_FEATURED && DataManager::ms_this && DataManager::ms_this->GetBasketReady() &&
               !SimplePopup::ms_pGlobalSimplePopup;
    });
}

bool AppTest::WaitForm(FormType type) {
    return qeltest::RunLoopUntil([&] { return ShownForm() == type; });
}

// The body runs inside the main loop's callback, so its two references are good only during that
// call. An assertion failing in the callback skips the body but does not leave Launch, which still
// checks the result of the run.
void AppTest::Launch(const std::vector<std::string>& args, const std::function<void(Sonara&, FormManager&)>& body) {
    std::vector<std::string> argv = {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(qeltest::RunOnMainLoop(&Sonara::CreateInstance,
                                     [&] {
                                         auto* app = dynamic_cast<Sonara*>(Qel::App::Application::GetInstance());
                                         ASSERT_NE(app, nullptr);
                                         ASSERT_NE(FormManager::ms_this, nullptr);
                                         body(*app, *FormManager::ms_this);
                                     },
                                     argv),
              E_SUCCESS);
}

void CatalogueAppTest::SetUp() {
    AppTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function. Without this check the
    // mapping below would go on with an emulator that never started.
    if (HasFatalFailure()) return;
    MapLocalhost();
    WriteRegistry();
}

// The CA file and both ports come from the current emulator. ReplaceEmulator maps only the shipped
// catalogue hosts on port 80, so a test that calls it and uses "localhost" must call this
// afterwards.
void CatalogueAppTest::MapLocalhost() {
    Qel::Net::NetConnectionHost::SetCaFile(Emulator().CaFile());
    // The hosts are "localhost" (the name in the emulator's certificate) on
    // the standard ports, mapped to the emulator's: the catalogue over HTTP,
    // the signed account calls over HTTPS.
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, Emulator().HttpPort());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 443, Emulator().HttpsPort());
}

void CatalogueAppTest::UseDemoCatalogue() {
    const std::string demo = HostPath("demo");
    // SONARA_DEMO_MAKER has to be a string literal, as it is joined to its neighbours by the
    // preprocessor's literal concatenation. The replies must be written before the emulator that
    // is given their folder starts.
    qeltest::RunShell("/usr/bin/python3 '" SONARA_DEMO_MAKER "' '" + demo + "' localhost --replies-only");
    ReplaceEmulator(demo, {"--demo", demo + "/demo.json"});
    MapLocalhost();
}

// Further lines are pasted in unchanged, so each must end with a newline; otherwise the "[String]"
// heading would be glued to the last integer line.
void CatalogueAppTest::WriteRegistry(const std::string& integers, const std::string& texts) const {
    WriteFile("Home/.appregistry.ini", "[Integer]\nREG_SONARA_DISCLAIMER=1\n" + integers +
                                           "[String]\nREG_SONARA_API_HOST=localhost\nREG_SONARA_WEB_HOST=localhost\n" +
                                           texts);
}

int AppTest::Hits(const std::string& path) const {
    std::string all = emulator_->Requests();
    int hits = 0;
    // The closing quote makes the match exact: "/a" does not count a request of "/a/b". The
    // spacing must be that of the emulator's log text.
    std::string needle = "\"path\": \"" + path + "\"";
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++hits;
    return hits;
}

// Gives one value for each request that has the key, so the list can be shorter than Hits. Only
// the key's first occurrence in a query counts, and the value is returned as logged, without
// decoding.
std::vector<std::string> AppTest::QueryValues(const std::string& path, const std::string& key) const {
    const std::string all = emulator_->Requests();
    const std::string needle = "\"path\": \"" + path + "\", \"query\": \"";
    std::vector<std::string> values;
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
        const size_t from = at + needle.size();
        // The added "&" lets a key in first place match like the others and keeps "id" from
        // matching inside "xid". For "a=1&id=7" the text is "&a=1&id=7", "&id=" is found at 4, and
        // the value begins at 4 + 2 + 2 = 8, giving "7". With no further "&" the length is huge
        // and substr stops at the end.
        const std::string query = "&" + all.substr(from, all.find('"', from) - from);
        const size_t v = query.find("&" + key + "=");
        if (v != std::string::npos) {
            const size_t begin = v + key.size() + 2;
            values.push_back(query.substr(begin, query.find('&', begin) - begin));
        }
    }
    return values;
}

// The count runs from the emulator's start, not from this call: to wait for one more request, pass
// the earlier Hits plus one. More requests than asked for also satisfy it.
bool AppTest::WaitHits(const std::string& path, int count) const {
    return qeltest::RunLoopUntil([&] { return Hits(path) >= count; }, std::chrono::milliseconds(20000));
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Taking each byte as unsigned keeps the index within 0 to 15 for bytes above 127 too; 0xAF
    // gives digits 10 and 15, "af".
    for (unsigned char c : bytes) hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex;
}

// Needs a living request manager. The type is compared for running requests only; a waiting
// request of another type also gives true, so false means that the type is not running and the
// queue is empty.
bool RequestUnderWay(RequestType type) {
    RequestManager& r = *RequestManager::ms_this;
    for (int i = 0; i < BaseRequestManager::kSlotCount; ++i)
        if (BaseRequest* q = r.GetRunningRequest(i); q && q->GetRequestType() == type) return true;
    return r.GetWaitingCount() > 0;
}

}  // namespace sonaratest
