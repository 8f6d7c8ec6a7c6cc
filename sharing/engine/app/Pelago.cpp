#include "app/Pelago.h"

#include <fcntl.h>
#include <unistd.h>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/AppTypes.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Double.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Telephony/SimInfo.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "app/AmbrelJobWorker.h"
#include "app/PelagoEvents.h"
#include "buddy/BuddyManager.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "profile/AmbrelProfileManager.h"

using namespace PelagoEvent;

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;

Pelago* pApp = nullptr;

namespace {

constexpr int kIdentityLoginId = 1;
constexpr int kIdentityUserId = 5;
constexpr int kContentSeedLimit = 99999999;
constexpr result kSignInAlreadyRunning = 0xA000076D;
const wchar_t* const kSaveContentOperation = L"lumora.appcontrol.operation.SAVECONTENT";
const wchar_t* const kLogFolder = L"/Home/log";
const wchar_t* const kLogFile = L"/Home/log/ambrellog.txt";

const String* ArgAt(const IList* args, int index)
{
    if (args == nullptr || index >= args->GetCount()) return nullptr;
    return dynamic_cast<const String*>(args->GetAt(index));
}

String CurrentTimeText()
{
    Qel::Base::DateTime now;
    Qel::System::SystemTime::GetCurrentTime(now);
    return now.ToString();
}

}  // namespace

Qel::App::Application* Pelago::CreateInstance() { return new Pelago(); }

Pelago::Pelago() { pApp = this; }

Pelago::~Pelago()
{
    StopJobWorker();
    snsGateway_.reset();
    if (pApp == this) pApp = nullptr;
}

void Pelago::StopJobWorker()
{
    if (!jobWorker_) return;
    jobWorker_->Stop();
    jobWorker_->Join();
    jobWorker_.reset();
}

bool Pelago::OnAppInitializing(Qel::App::AppRegistry& registry)
{
    // Without its registry the application has no settings and cannot run
    // on: the start fails rather than leaving an application without forms.
    if (Registry() == nullptr || IsFailed(registry.GetLoadResult())) return false;

    String iccid;
    GetSimICCID(iccid);
    GetContentSeedFromReg(contentSeed_);
    int category = 0;
    GetContentCategoryFromReg(category);
    GetPrevUserIdFromReg(previousUserId_);
    GetPrevPushTokenFromReg(previousPushToken_);
    LoadPlatformAndDeviceModelName();

    PelagoContentManager::Create();
    // A start without its managers cannot run on: it fails.
    auto push = std::make_unique<Qel::Messaging::PushManager>();
    auto notifications = std::make_unique<Qel::App::NotificationManager>();
    if (IsFailed(push->Construct(*this, *this)) || IsFailed(notifications->Construct())) return false;
    pushManager_ = std::move(push);
    notificationManager_ = std::move(notifications);
    buddyManager_ = std::make_unique<BuddyManager>();
    profileManager_ = std::make_unique<AmbrelProfileManager>();
    if (IsFailed(CreateSnsGateway())) return false;
    if (!jobWorker_) {
        auto worker = std::make_unique<AmbrelJobWorker>();
        if (IsFailed(worker->Construct()) || IsFailed(worker->Start())) return false;
        jobWorker_ = std::move(worker);
    }

    std::unique_ptr<IList> launch(GetAppArgumentListN());
    bool saveContent = IsAppControlCallRequest(launch.get());
    if (launch) launch->RemoveAll(true);
    Qel::Ui::Controls::Frame* frame = GetAppFrame() ? GetAppFrame()->GetFrame() : nullptr;
    std::unique_ptr<FormMain> form(new FormMain(!saveContent));
    if (frame == nullptr || IsFailed(form->Initialize()) || IsFailed(frame->AddControl(*form))) return false;
    mainForm_ = form.release();   // the frame owns it now
    frame->SetCurrentForm(*mainForm_);
    if (saveContent) {
        mainForm_->SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
    } else {
        mainForm_->Draw();
        mainForm_->Show();
    }
    if (!signedIn_) Post(PelagoEvent::SignInNorwendAccount);
    return true;
}

bool Pelago::OnAppTerminating(Qel::App::AppRegistry& registry, bool urgentTermination)
{
    mainForm_ = nullptr;   // the frame deletes it
    StopJobWorker();
    if (buddyManager_) buddyManager_->SetAllBuddiesNotNew();
    SignOutNorwendAccount();
    pushManager_.reset();
    notificationManager_.reset();
    PelagoContentManager::Destroy();
    buddyManager_.reset();
    profileManager_.reset();
    registry.Save();
    return true;
}

void Pelago::OnForeground()
{
    if (signInInProgress_) return;
    if (!signedIn_) {
        Post(PelagoEvent::SignInNorwendAccount);
        return;
    }
    String userId;
    if (IsFailed(GetNorwendAccountUserId(userId))) {
        signedIn_ = false;
        pushToken_.Clear();
        pushRegistering_ = false;
        pushRegisterRetryCount_ = 0;
        Post(PelagoEvent::SignInNorwendAccount);
        return;
    }
    if (userId.IsEmpty()) {
        signedIn_ = false;
        Post(PelagoEvent::SignInNorwendAccount);
        return;
    }
    Post(PelagoEvent::RemoveAmbrelNotification);
    if (!pendingContentId_.IsEmpty() && !pendingContentType_.IsEmpty()) {
        ArrayList* list = new ArrayList();
        list->Construct(2);
        list->Add(new String(pendingContentId_));
        list->Add(new String(pendingContentType_));
        Post(SwitchToFormMyContentDetail, list);
        pendingContentId_.Clear();
        pendingContentType_.Clear();
    }
    SendUserEventToActiveForm(RefreshActiveForm, nullptr);
}

void Pelago::OnAppControlCompleted(const String& appControlId, const String& operationId, const IList* resultList)
{
    if (appControlId == String(Qel::App::APPCONTROL_PROVIDER_SIGNIN) &&
        operationId == String(Qel::App::APPCONTROL_OPERATION_SIGNIN) && resultList != nullptr) {
        if (mainForm_) mainForm_->SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        const String* first = ArgAt(resultList, 0);
        bool ok = first != nullptr && *first == String(Qel::App::APPCONTROL_RESULT_SUCCEEDED);
        Post(ok ? SignInNorwendAccountSuccess : SignInNorwendAccountFail);
    }
    SendUserEventToActiveForm(RefreshActiveForm, nullptr);
}

void Pelago::SignInNorwendAccount()
{
    if (signInInProgress_ || signedIn_) return;
    signInInProgress_ = true;
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_SIGNIN), String(Qel::App::APPCONTROL_OPERATION_SIGNIN)));
    result r = control ? control->Start(nullptr, this) : E_OBJ_NOT_FOUND;
    if (IsFailed(r) && r != kSignInAlreadyRunning) Post(SignInNorwendAccountFail);
}

void Pelago::SignOutNorwendAccount()
{
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_SIGNIN), String(Qel::App::APPCONTROL_OPERATION_SIGNOUT)));
    if (control) control->Start(nullptr, nullptr);
}

result Pelago::GetNorwendAccountUserId(String& out) const
{
    out.Clear();
    return Qel::Security::Identity::IdentityInfo::GetValue(kIdentityUserId, out);
}

result Pelago::GetNorwendAccountLoginId(String& out) const
{
    out.Clear();
    return Qel::Security::Identity::IdentityInfo::GetValue(kIdentityLoginId, out);
}

result Pelago::IsFirstLaunching(bool& first)
{
    String login;
    if (IsFailed(GetNorwendAccountLoginId(login)) || login.IsEmpty()) return E_FAILURE;
    String key(login);
    key.Append(L":LASTLOGINDATE");
    String value;
    if (IsFailed(ReadRegString(key, value))) return E_FAILURE;
    first = IsNone(value);
    return E_SUCCESS;
}

result Pelago::SetOnceLaunched()
{
    String login;
    if (IsFailed(GetNorwendAccountLoginId(login)) || login.IsEmpty()) return E_FAILURE;
    String key(login);
    key.Append(L":LASTLOGINDATE");
    String now = CurrentTimeText();
    result r = Registry()->Set(key, now);
    if (r == E_KEY_NOT_FOUND) r = Registry()->Add(key, now);
    // Saved at once: an application ended before its orderly exit does
    // not lead the user through the first-launch screens again.
    if (!IsFailed(r)) r = Registry()->Save();
    return r;
}

bool Pelago::IsAppControlCallRequest(const IList* args)
{
    const String* op = ArgAt(args, 1);
    return args != nullptr && args->GetCount() >= 5 && op != nullptr && *op == String(kSaveContentOperation);
}

bool Pelago::IsAppLaunchMormalRequest(const IList* args)
{
    const String* kind = ArgAt(args, 0);
    const String* op = ArgAt(args, 1);
    return kind != nullptr && op != nullptr && *kind == String(Qel::App::APP_LAUNCH_NORMAL) &&
           *op == String(L"qel.operation.MAIN");
}

bool Pelago::GetAmbrelPushMsgWithNormalAppLaunch(String& out) const
{
    out.Clear();
    std::unique_ptr<IList> args(GetAppArgumentListN());
    bool found = false;
    if (IsAppLaunchMormalRequest(args.get())) {
        const String* text = ArgAt(args.get(), 2);
        if (text != nullptr && (text->StartsWith(String(L"action=e;")) || text->StartsWith(String(L"action=n;")))) {
            out = *text;
            found = true;
        }
    }
    if (args) args->RemoveAll(true);
    return found;
}

void Pelago::OnAmbrelContentReceivedFromOtherApp(const IList* args, String& contentId, String& link,
                                                 String& resultCode, String& message)
{
    resultCode = String(L"3");
    message = String(L"There are no ambrel contents to scrap");
    if (!IsAppControlCallRequest(args)) return;
    const String* id = ArgAt(args, 5);
    contentId = id ? *id : String();
    link.Clear();
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    if (contents == nullptr || !PelagoContentManager::GetLatestAmbrelContentsUrlFromClipboard(contentId, link) ||
        link.IsEmpty())
        return;
    DebugLog("Pelago::OnAmbrelContentReceivedFromOtherApp", String(L"scrapped data"), MaskForLog(link));
    String parsed(link), cntid, type, title, mainUrl, subUrl, text, sender, error;
    int code = PelagoContentManager::ParseAmbrelContentsUrl(parsed, cntid, type, title, mainUrl, subUrl, text, sender,
                                                            error);
    if (code >= 1) {
        resultCode.Clear();
        resultCode.Append(code);
        message = error;
        return;
    }
    message.Clear();
    bool saved = !IsFailed(contents->SaveContent(cntid, type, mainUrl, subUrl, title, sender, text));
    resultCode = String(saved ? L"0" : L"3");
}

result Pelago::ReadRegString(const String& key, String& value)
{
    if (Registry() == nullptr) return E_FAILURE;
    result r = Registry()->Get(key, value);
    if (r == E_KEY_NOT_FOUND) {
        value = String(L"-");
        return Registry()->Add(key, value);
    }
    if (IsFailed(r)) return r;
    value.Trim();
    if (value.IsEmpty()) {
        value = String(L"-");
        Registry()->Set(key, value);
    }
    return E_SUCCESS;
}

result Pelago::ReadRegInt(const String& key, int defaultValue, int& value)
{
    if (Registry() == nullptr) return E_FAILURE;
    result r = Registry()->Get(key, value);
    if (r == E_KEY_NOT_FOUND) {
        value = defaultValue;
        return Registry()->Add(key, value);
    }
    return r;
}

result Pelago::GetContentCategoryFromReg(int& value)
{
    // The category filter starts at "all" on every launch.
    result r = ReadRegInt(String(L"CATEGORY"), 0, value);
    value = 0;
    if (Registry()) Registry()->Set(String(L"CATEGORY"), 0);
    return r;
}

bool Pelago::GetNotificationFromReg(int& value)
{
    if (IsFailed(ReadRegInt(String(L"NOTIFICATION"), 1, value))) value = 1;
    return value > 0;
}

result Pelago::SetNotificationToReg(int value)
{
    if (Registry() == nullptr) return E_FAILURE;
    Registry()->Remove(String(L"NOTIFICATION"));
    result r = Registry()->Add(String(L"NOTIFICATION"), value > 0 ? 1 : 0);
    // Saved at once: a switch the user turned stays turned after a kill.
    if (!IsFailed(r)) r = Registry()->Save();
    return r;
}

result Pelago::GetContentSeedFromReg(int& value)
{
    result r = ReadRegInt(String(L"CONTENTSEED"), 0, value);
    if (value > kContentSeedLimit || value < 0) value = 0;
    if (Registry()) Registry()->Set(String(L"CONTENTSEED"), value);
    return r;
}

int Pelago::TakeContentSeed()
{
    int seed = contentSeed_;
    contentSeed_ = contentSeed_ >= kContentSeedLimit ? 0 : contentSeed_ + 1;
    if (Registry()) {
        if (IsFailed(Registry()->Set(String(L"CONTENTSEED"), contentSeed_))) Registry()->Add(String(L"CONTENTSEED"), contentSeed_);
        if (!contentSeedHeld_) Registry()->Save();
    }
    return seed;
}

void Pelago::HoldContentSeed(bool hold)
{
    const bool wasHeld = contentSeedHeld_;
    contentSeedHeld_ = hold;
    if (wasHeld && !hold && Registry()) Registry()->Save();
}

result Pelago::GetSimICCID(String& value) { return ReadRegString(String(L"SIMICCID"), value); }

result Pelago::GetPrevPushTokenFromReg(String& value) { return ReadRegString(String(L"PUSHTKN"), value); }

result Pelago::GetPrevUserIdFromReg(String& value) { return ReadRegString(String(L"SSOUID"), value); }

String Pelago::GetDeviceId(bool useImei)
{
    if (deviceId_.GetLength() >= 11) return deviceId_;
    String imei;
    Qel::System::SystemInfo::GetImei(imei);
    imei.Trim();
    deviceId_ = imei.IsEmpty() ? String(L"-") : imei;
    if (Registry()) {
        Registry()->Remove(String(L"DEVICE_ID"));
        Registry()->Add(String(L"DEVICE_ID"), deviceId_);
    }
    DebugLog("Pelago::GetDeviceId", String(L"GetDeviceId(imei)"), MaskForLog(deviceId_));
    return deviceId_;
}

result Pelago::GetDevicePhoneNumber(String& out) const
{
    Qel::Telephony::SimInfo sim;
    result r = sim.Construct();
    if (!IsFailed(r)) r = sim.GetPhoneNumber(out);
    if (IsFailed(r)) out.Clear();
    return r;
}

void Pelago::LoadPlatformAndDeviceModelName()
{
    String platform, model;
    Qel::System::SystemInfo::GetValue(String(L"PlatformVersion"), platform);
    Qel::System::SystemInfo::GetValue(String(L"ModelName"), model);
    platform.Trim();
    model.Trim();
    platformAndModel_ = platform.IsEmpty() ? String(L"lumora") : platform;
    platformAndModel_.Append(L";");
    platformAndModel_.Append(model.IsEmpty() ? String(L"Lumora phone") : model);
    if (Registry() && IsFailed(Registry()->Set(String(L"DEVICE_NAME"), platformAndModel_)))
        Registry()->Add(String(L"DEVICE_NAME"), platformAndModel_);
}

void Pelago::GetPlatformAndDeviceModelName(String& out)
{
    if (platformAndModel_.IsEmpty()) LoadPlatformAndDeviceModelName();
    out = platformAndModel_.IsEmpty() ? String(L"lumora;lumora phone") : platformAndModel_;
}

bool Pelago::IsKoreanLocale() const
{
    Qel::Locales::LocaleManager manager;
    if (IsFailed(manager.Construct())) return false;
    return manager.GetSystemLocale().GetLanguageCodeString() == String(L"kor");
}

result Pelago::ReadLocationAndAddress(const String& input, double& latitude, double& longitude, String& address)
{
    latitude = 0;
    longitude = 0;
    address.Clear();
    String text(input);
    text.Trim();
    int close = -1, comma = -1;
    if (!text.StartsWith(String(L"{")) || IsFailed(text.IndexOf(L'}', 1, close)) ||
        IsFailed(text.IndexOf(L',', 1, comma)) || comma > close) {
        return E_INVALID_ARG;
    }
    String lat, lon;
    text.SubString(1, comma - 1, lat);
    text.SubString(comma + 1, close - comma - 1, lon);
    lat.Trim();
    lon.Trim();
    double la = 0, lo = 0;
    if (IsFailed(Qel::Base::Double::Parse(lat, la)) || IsFailed(Qel::Base::Double::Parse(lon, lo))) return E_INVALID_ARG;
    latitude = la;
    longitude = lo;
    text.SubString(close + 1, address);
    return E_SUCCESS;
}

int Pelago::GetLines(const String& mode, const String& text, int fontSize, int width, Qel::Graphics::FontStyle style)
{
    if (width <= 0) return static_cast<int>(E_INVALID_ARG);
    Qel::Graphics::Font font;
    result r = font.Construct(style, fontSize);
    if (IsFailed(r)) return static_cast<int>(r);
    auto extent = [&font](const String& s) {
        Qel::Graphics::Dimension dim;
        font.GetTextExtent(s, s.GetLength(), dim);
        return dim.width;
    };
    if (mode == String(L"CHARACTER")) return extent(text) / width + 1;
    int lines = 1;
    String line, token;
    String all(text);
    const auto* p = all.GetPointer();
    auto place = [&](const String& t) {
        if (t.IsEmpty()) return;
        line.Append(t);
        if (extent(line) > width) {
            line = t;
            ++lines;
        }
    };
    for (int i = 0; i < all.GetLength(); ++i) {
        auto c = p[i];
        if (c == L' ' || c == L',' || c == L'.') {
            place(token);
            token.Clear();
            String delimiter;
            delimiter.Append(c);
            place(delimiter);
        } else {
            token.Append(c);
        }
    }
    place(token);
    return lines;
}

result Pelago::WriteToLogFile(const String& tag, const String& title, const String& text)
{
    std::string line = text.ToUtf8();
    line.push_back('\n');
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(line.size()));
    buffer.SetArray(reinterpret_cast<const unsigned char*>(line.data()), 0, static_cast<int>(line.size()));
    buffer.Flip();
    return WriteToLogFile(tag, title, &buffer);
}

result Pelago::WriteToLogFile(const String& tag, const String& title, const Qel::Base::ByteBuffer* data)
{
    if (!debugMode_) return E_FAILURE;
    Qel::Io::Directory::Create(String(kLogFolder), true);
    if (Qel::Io::File::IsFileExist(String(kLogFile))) Qel::Io::File::Remove(String(kLogFile));
    // The log can hold account details: it is readable by its owner only,
    // from the moment it exists.
    std::string hostPath;
    result r = Qel::Host::MapPathForWrite(String(kLogFile), hostPath);
    if (IsFailed(r)) return r;
    int fd = ::open(hostPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return E_IO;
    String head(L"[");
    head.Append(CurrentTimeText());
    head.Append(L"]  ");
    head.Append(tag);
    head.Append(L"  ");
    head.Append(title);
    head.Append(L"  ");
    std::string bytes = head.ToUtf8();
    if (data != nullptr && data->GetRemaining() > 0)
        bytes.append(reinterpret_cast<const char*>(data->GetPointer() + data->GetPosition()), data->GetRemaining());
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok ? E_SUCCESS : E_IO;
}

String Pelago::MaskForLog(const String& value)
{
    if (value.GetLength() <= 4) return String(L"****");
    String tail;
    String(value).SubString(value.GetLength() - 4, tail);
    String masked(L"****");
    masked.Append(tail);
    return masked;
}

void Pelago::DebugLog(const char* tag, const String& title, const String& text)
{
    if (debugMode_) WriteToLogFile(String(tag), title, text);
}

void Pelago::SendUserEventToActiveForm(long id, const IList* args)
{
    if (mainForm_) mainForm_->SendUserEventToActiveForm(id, args);
}

result Pelago::Post(long id, IList* args)
{
    result r = SendUserEvent(id, args);
    if (IsFailed(r) && args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    return r;
}
