/*
 * Runs the music application from start to end. Initialising makes the shared services, checks USB
 * mode, SIM card and country, and then opens either a form with a closing message or the first
 * form the launch arguments ask for. Later launch requests arrive as user events and switch forms
 * in the running application. Headset events drive the player; fast forward and rewind are
 * repeated by a timer, with two direction flags and a step counter as their shared state.
 * Terminating detaches the listeners and saves the playlist before the services are destroyed.
 */
#include "App/Sonara.h"

#include "Form/Base/BaseForm.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/System/DeviceManager.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Frame.h"
#include "app/SonaraServices.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "download/FileDownloader.h"
#include "request/RequestManager.h"
#include "request/ServiceSettings.h"
#include "App/LaunchRequest.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilFile.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "Sonara", __VA_ARGS__)

namespace {

const String kDisclaimerKey(u"REG_SONARA_DISCLAIMER");

// Gives an empty text while no string table exists.
String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

const String* ArgumentAt(const Qel::Base::Collection::IList* args, int index) {
    if (!args || index < 0 || index >= args->GetCount()) return nullptr;
    return dynamic_cast<const String*>(args->GetAt(index));
}

// Frees the list together with its entries. Pointers from ArgumentAt lead into the list and must
// not be used afterwards.
void DeleteArguments(Qel::Base::Collection::IList* args) {
    if (!args) return;
    args->RemoveAll(true);
    delete args;
}

// Called at start as well as at the end, so a notification left by a run that did not terminate
// normally goes too.
void RemoveOngoingNotification() {
    Qel::App::NotificationManager manager;
    if (manager.Construct() == E_SUCCESS) manager.RemoveOngoingActivityNotification();
}

// The catalogue hosts come from the registry when set there (a real or a
// local server); otherwise the shipped ones apply.
void ApplyServiceHosts() {
    // Each host is taken on its own: an empty value leaves that one as shipped, even when the
    // other is replaced.
    String api = Util::GetRegValue(String(u"REG_SONARA_API_HOST"), String());
    String web = Util::GetRegValue(String(u"REG_SONARA_WEB_HOST"), String());
    if (!api.IsEmpty()) ServiceSettings::SetApiHost(api);
    if (!web.IsEmpty()) ServiceSettings::SetWebHost(web);
}

}  // namespace

Qel::App::Application* Sonara::CreateInstance() { return new Sonara(); }

// The order matters: the data manager must exist before its files are loaded into it, and the
// registry hosts are applied before the request manager is made and configured. The rest of the
// class reaches these services through their ms_this pointers.
void Sonara::CreateServices() {
    StringTable::Create();
    if (ResManager::Create()) ResManager::ms_this->SetMaxNetImageMemory(0x400000);
    DBManager::Create();
    DataManager::Create();
    DataManager::ms_this->LoadServiceData(String(u"/Home/service.xml"));
    DataManager::ms_this->LoadBasket(String(u"/Home/basket.xml"));
    DataManager::ms_this->LoadChangesInDoubt(String(kChangesInDoubtFile));
    ApplyServiceHosts();
    if (RequestManager::Create()) SonaraServices::ConfigureRequests(*RequestManager::ms_this);
    MusicPlayer::Create();
    // Needed for OnPlayerStateChanged to be called; OnAppTerminating takes the listener off again
    // before the player is destroyed.
    MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    FileDownloader::Create();
    Qel::Ui::Controls::Frame* frame = GetAppFrame() ? GetAppFrame()->GetFrame() : nullptr;
    FormManager::Create(frame);
    ResManager::ms_this->Load(RES_GROUP_ALL);
}

// Returns true on each path, also when the application cannot be used: those cases set a
// termination message and show FORM_DUMMY instead of a working form.
bool Sonara::OnAppInitializing(Qel::App::AppRegistry&) {
    // -1 means the level is not set yet. A failed read gives 0, so the lookup is not tried again.
    if (g_iSystemDebugLevel == -1) {
        int level = 0;
        if (Qel::System::RuntimeInfo::GetValue(String(u"LevelofDebugging4Qel"), level) != E_SUCCESS) level = 0;
        g_iSystemDebugLevel = level;
    }
    RemoveOngoingNotification();
    CreateServices();
    FormManager& forms = *FormManager::ms_this;

    String usb;
    // A failed read of the mode does not block the start; only a mode read as MassStorage does.
    if (Qel::System::SettingInfo::GetValue(String(u"UsbMode"), usb) == E_SUCCESS && usb == String(u"MassStorage")) {
        forms.SetTerminationMessage(Text(u"STR_MASS_STORAGE_MODE_MSG"));
        forms.SetCurrentForm(FORM_DUMMY, false, false);
        return true;
    }
    int mcc = Util::GetMccFromSIM();
    DataManager& data = *DataManager::ms_this;
    // Tested before the country lookup, so a missing SIM gets its own message and not the one for
    // an unsupported country.
    if (mcc == -1) {
        LOG(LOG_TYPE_INFO, "No sim card !!");
        forms.SetTerminationMessage(Text(u"STR_NO_SIM_CARD_MSG"));
        forms.SetCurrentForm(FORM_DUMMY, false, false);
        return true;
    }
    if (!data.IsServiceAvailable(mcc)) {
        LOG(LOG_TYPE_INFO, "Sonara service is not available (MCC : %d)", mcc);
        forms.SetTerminationMessage(Text(u"STR_SONARA_NOT_SUPPORTED"));
        forms.SetCurrentForm(FORM_DUMMY, false, false);
        return true;
    }
    // The code and help address for this country are stored before the first form opens, so that
    // form can already rely on them.
    data.SetCountryCode(data.GetCountryCode(mcc));
    data.SetHelpUrl(data.GetHelpUrl(mcc));
    OpenFirstForm();
    return true;
}

void Sonara::OpenFirstForm() {
    FormManager& forms = *FormManager::ms_this;
    DataManager& data = *DataManager::ms_this;
    // The default of 0 means a registry without the value shows the disclaimer.
    int disclaimer = Util::GetRegValue(kDisclaimerKey, 0);
    FormType form = FORM_FEATURED;
    Qel::Base::Collection::IList* args = GetAppArgumentListN();
    LaunchRequest request = LaunchRequest::FromArguments(args);
    // The request holds its search text as its own String member, so the list can go before the
    // request is used.
    DeleteArguments(args);
    if (request.kind == LaunchRequest::PURCHASED_LIST) {
        forms.m_bShowPurchasedList = true;
        // The flag is set along with the sign-in form, to carry the wish for the purchased list
        // past signing in.
        form = FORM_SIGN_IN;
    } else if (request.kind == LaunchRequest::SEARCH) {
        forms.m_bLaunchSearch = true;
        data.SetSearchText(request.searchText);
        data.SetSearchType(2);
        form = FORM_SEARCH;
    }
    // The chosen form is kept for later and the disclaimer takes its place. A first launch with a
    // search shows FORM_DISCLAIMER and remembers FORM_SEARCH, with the search text already stored.
    // A PLAYER request has no branch above, so it starts at FORM_FEATURED.
    if (disclaimer == 0) {
        forms.m_formTypeAfterDisclaimer = form;
        form = FORM_DISCLAIMER;
    }
    forms.SetCurrentForm(form, false, false);
}

// Takes over the argument list: past the null check, each path ends at DeleteArguments, also when
// the request is not acted on.
void Sonara::OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) {
    if (!args) return;
    LOG(LOG_TYPE_INFO, "launch request with %d arguments", args->GetCount());
    for (int i = 0; i < args->GetCount(); ++i)
        if (const String* a = ArgumentAt(args, i)) LOG(LOG_TYPE_INFO, "argument %d : %ls", i, a->GetPointer());
    FormManager* forms = FormManager::ms_this;
    LaunchRequest request = LaunchRequest::FromArguments(args);
    // Before the forms have started, the request is dropped and only its list is freed.
    if (forms && forms->m_bStarted) {
        FormType current = forms->m_currentFormType;
        if (request.kind == LaunchRequest::PURCHASED_LIST) {
            bool signedIn = DataManager::ms_this && DataManager::ms_this->IsSignedIn();
            // A signed-in user goes straight to the list, others go through sign-in first. Nothing
            // is switched when the wanted form is already showing.
            if (signedIn && current != FORM_PURCHASED_LIST) {
                forms->SetCurrentForm(FORM_PURCHASED_LIST, true, false);
            } else if (!signedIn && current != FORM_SIGN_IN) {
                forms->m_bShowPurchasedList = true;
                forms->SetCurrentForm(FORM_SIGN_IN, true, false);
            }
        } else if (request.kind == LaunchRequest::PLAYER) {
            // While the player is in preview mode, the request does not open the player form.
            bool preview = MusicPlayer::ms_this && MusicPlayer::ms_this->m_eType == E_PLAYER_TYPE_PREVIEW;
            if (current != FORM_PLAYER && !preview) forms->SetCurrentForm(FORM_PLAYER, true, false);
        } else if (request.kind == LaunchRequest::SEARCH) {
            // Text, type and flag are set before the switch, so the search form finds them. There
            // is no test for the current form: a second search must bring its new text even when
            // FORM_SEARCH is already open.
            DataManager::ms_this->SetSearchText(request.searchText);
            DataManager::ms_this->SetSearchType(2);
            forms->m_bLaunchSearch = true;
            forms->SetCurrentForm(FORM_SEARCH, true, false);
        }
    }
    DeleteArguments(args);
}

void Sonara::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state) {
    // Device events are registered at the first state other than stopped, and the flag keeps later
    // state changes from adding the listeners again.
    if (state == E_PLAYER_STATE_STOPPED || m_bDeviceListenerAdded) return;
    m_bDeviceListenerAdded = true;
    for (auto type : {Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET, Qel::System::DEVICE_TYPE_WIRED_HEADSET,
                      Qel::System::DEVICE_TYPE_WIRED_HEADPHONE})
        Qel::System::DeviceManager::AddDeviceEventListener(type, *this);
    LOG(LOG_TYPE_INFO, "Set BT listener.");
}

// Clears the whole seek state at once: timer, both directions and step counter.
void Sonara::EndSeek() {
    StopExploringTimer();
    m_bFastForwarding = m_bRewinding = false;
    m_nExploreStep = 0;
}

void Sonara::OnDeviceStateChanged(Qel::System::DeviceType type, const String& state) {
    LOG(LOG_TYPE_INFO, "OnDeviceStateChanged : type %d, state %ls", static_cast<int>(type), state.GetPointer());
    MusicPlayer* player = MusicPlayer::ms_this;
    // Wired devices only matter when pulled out, which pauses the music. They return here and
    // never reach the remote control states below.
    if (type == Qel::System::DEVICE_TYPE_WIRED_HEADSET || type == Qel::System::DEVICE_TYPE_WIRED_HEADPHONE) {
        if (state == String(u"Removed") && player) {
            LOG(LOG_TYPE_INFO, "Headset event called : Removed");
            player->Pause();
        }
        return;
    }
    if (type != Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET || !player) return;
    // Refreshes the player form after a track change, but only when it is the form on screen.
    auto playerFormHook = [&] {
        FormManager* forms = FormManager::ms_this;
        if (!forms || forms->m_currentFormType != FORM_PLAYER || !forms->m_pFrame) return;
        if (auto* form = dynamic_cast<BaseForm*>(forms->m_pFrame->GetCurrentForm())) form->UpdatePlayerByBluetooth();
    };
    if (state == String(u"FastForward") || state == String(u"Rewind")) {
        bool forward = state == String(u"FastForward");
        // A repeated event for the running direction is ignored, so the growing jumps go on
        // undisturbed. The opposite direction gets past this and starts again from step 0.
        if (forward ? m_bFastForwarding : m_bRewinding) return;
        m_bFastForwarding = forward;
        m_bRewinding = !forward;
        m_nExploreStep = 0;
        // A first step that already reaches the end of the track ends the seek.
        if (forward ? FastForward() : Rewind()) StartExploringTimer();
        else EndSeek();
        return;
    }
    if (state == String(u"Play") || state == String(u"Resume")) player->Play();
    else if (state == String(u"Stop")) player->Stop();
    else if (state == String(u"Pause") || state == String(u"Disconnected") || state == String(u"Removed")) player->Pause();
    else if (state == String(u"Forward")) {
        player->PlayNextMusic();
        playerFormHook();
    } else if (state == String(u"Backward")) {
        player->PlayPrevMusic();
        playerFormHook();
    }
    // Any Bluetooth state other than the two seek states ends a running seek, even one that
    // matches no branch above.
    EndSeek();
}

bool Sonara::FastForward() { return SeekStep(true); }
bool Sonara::Rewind() { return SeekStep(false); }

// Each step jumps 3 % of the track further than the one before.
bool Sonara::SeekStep(bool forward) {
    MusicPlayer* player = MusicPlayer::ms_this;
    if (!player) return false;
    long duration = player->GetDuration();
    long position = player->GetPosition();
    ++m_nExploreStep;
    // With a duration of 200000 the base is 6000, so the steps jump 6000, 12000 and 18000, and a
    // forward seek from 0 reaches 6000, 18000 and 36000.
    long jump = (3 * duration / 100) * m_nExploreStep;
    // A jump that does not fit goes to 1000 before the end, or to 0 for a rewind, and returns
    // false to stop the seek. A jump that fits exactly is still made and returns true; the next
    // step then ends it.
    if (forward ? duration - position < jump : position < jump) {
        player->SetPosition(forward ? duration - 1000 : 0);
        return false;
    }
    player->SetPosition(forward ? position + jump : position - jump);
    return true;
}

void Sonara::StartExploringTimer() {
    // Drops an earlier timer first, so at most one exists. If the new one cannot be constructed or
    // started, it is deleted as well and the pointer is null again.
    StopExploringTimer();
    m_pExploringTimer = new Qel::Base::Runtime::Timer();
    if (m_pExploringTimer->Construct(*this) != E_SUCCESS || m_pExploringTimer->Start(kExploreStepMs) != E_SUCCESS)
        StopExploringTimer();
}

void Sonara::StopExploringTimer() {
    // May be called with no timer, as EndSeek does after each ordinary Bluetooth command.
    if (!m_pExploringTimer) return;
    m_pExploringTimer->Cancel();
    delete m_pExploringTimer;
    m_pExploringTimer = nullptr;
}

void Sonara::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer != m_pExploringTimer) return;
    bool more = false;
    if (m_bFastForwarding) more = FastForward();
    else if (m_bRewinding) more = Rewind();
    else return;
    if (more) {
        // The timer is started anew after each step that leaves room for more, which keeps the
        // seek going until the track's edge or EndSeek.
        m_pExploringTimer->Start(kExploreStepMs);
    } else {
        // Resets the seek by hand, since EndSeek would delete the timer whose callback is running.
        // The object stays until the next StopExploringTimer.
        m_bFastForwarding = m_bRewinding = false;
        m_nExploreStep = 0;
    }
}

// Nothing registers the application for setting changes, as on the handset.
void Sonara::OnSettingChanged(String&) {}

// Event sources go first: device listeners and the seek timer are gone before the player they act
// on is destroyed.
bool Sonara::OnAppTerminating(Qel::App::AppRegistry&, bool) {
    Qel::System::DeviceManager::RemoveAllDeviceEventListeners();
    StopExploringTimer();
    Util::ManageFolder(String(u"/Home/Share/cache/data"), 100, 0);
    Util::ManageFolder(String(u"/Home/Share/cache/image/big_album"), 30, 0);
    Util::ManageFolder(String(u"/Home/Share/cache/image/small_album"), 100, 0);
    RemoveOngoingNotification();
    if (MusicPlayer::ms_this) {
        MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
        // Must come before Destroy, while the player still has its playlist.
        MusicPlayer::ms_this->SavePlaylist();
    }
    MusicPlayer::Destroy();
    FileDownloader::Destroy();
    DataManager::Destroy();
    DBManager::Destroy();
    RequestManager::Destroy();
    FormManager::Destroy();
    ResManager::Destroy();
    StringTable::Destroy();
    return true;
}
