#include "util/CMirelUtil.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/CMirelConfiguration.h"
#include "util/CMirelLogManager.h"
#include "util/CMirelSecretMask.h"
#include "util/IMirelEventSubscription.h"
#include "util/MirelLog.h"

#include "Qel/App/AppManager.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Text/AsciiEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const CMirelUtil::DRAVIK_APP_ID = "t9vx3hn6pa";

namespace {
CMirelUtil* g_instance = nullptr;
}

CMirelUtil::CMirelUtil() : config_(new CMirelConfiguration()) {}

CMirelUtil::~CMirelUtil()
{
    // The settings go first, then the file log writes its last buffer.
    config_.reset();
    if (logManager_) {
        logManager_->EndLogManager();
        logManager_.reset();
    }
}

CMirelUtil* CMirelUtil::GetInstance()
{
    if (g_instance) return g_instance;
    CMirelUtil* util = new CMirelUtil();
    // Published before Construct, so code run during construction finds it.
    g_instance = util;
    if (IsFailed(util->Construct())) {
        AppLog("[UXB][UTIL]Fail to create MirelUtil");
        g_instance = nullptr;
        delete util;
        return nullptr;
    }
    return g_instance;
}

void CMirelUtil::RemoveInstance()
{
    CMirelUtil* util = g_instance;
    g_instance = nullptr;
    delete util;
}

MIResult CMirelUtil::Construct()
{
    result r = config_->Construct();
    if (IsFailed(r)) return r;
    if (config_->GetMirelDebugMode() >= 3) {
        logManager_.reset(new CMirelLogManager());
        // Started first, so that the file begins with its start marker.
        logManager_->StartLogManager();
        MIREL_LOG("[MIRELUTIL]LogManager is constructed.");
    } else {
        MIREL_LOG("[MIRELUTIL]LogManager isn't consturcted.");
    }
    return E_SUCCESS;
}

void CMirelUtil::WriteFileLog(const char* function, int line, const char* format, ...)
{
    CMirelUtil* util = g_instance;
    if (!util || !util->logManager_) return;
    va_list args;
    va_start(args, format);
    util->logManager_->WriteLogV(function, line, format, args);
    va_end(args);
}

int CMirelUtil::GenerateUniqueTransactionId()
{
    return ++lastTransactionId_;
}

bool CMirelUtil::IsApplicationRunning(MIString& appId)
{
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    if (!manager) return false;
    return manager->IsRunning(appId);
}

Qel::Base::Collection::HashMap* CMirelUtil::GetParsedPushAppData(MIString& data)
{
    if (data.GetLength() < 3) return nullptr;
    std::unique_ptr<Qel::Base::Collection::HashMap> map(new Qel::Base::Collection::HashMap());
    if (IsFailed(map->Construct(16, 0.75f))) return nullptr;

    MIString inner;
    data.SubString(1, data.GetLength() - 2, inner);
    Qel::Base::Utility::StringTokenizer tokens(inner, MIString("&"));
    while (tokens.HasMoreTokens()) {
        MIString token;
        if (IsFailed(tokens.GetNextToken(token))) break;
        int equals = -1;
        if (IsFailed(token.IndexOf(u'=', 0, equals)) || equals < 0) continue;
        std::unique_ptr<MIString> key(new MIString());
        std::unique_ptr<MIString> value(new MIString());
        token.SubString(0, equals, *key);
        token.SubString(equals + 1, *value);
        MIREL_LOG("[Dravik] Push AppData Parsed Key: %S, Value: %S", key->GetPointer(), value->GetPointer());
        // A repeated key is refused by the map; the first value stays.
        if (map->Add(key.get(), value.get()) == E_SUCCESS) {
            key.release();
            value.release();
        }
    }
    return map.release();
}

MIResult CMirelUtil::GetDeviceId(MIString& out)
{
    MIString id;
    result r = Qel::Security::Identity::IdentityInfo::GetValue(Qel::Security::Identity::IDENTITY_PROPERTY_DEVICE_ID, id);
    if (IsFailed(r)) {
        MIREL_LOG("[Dravik] Fail to Get IdentityInfo");
        id.Clear();
    }
    out = id;
    MIREL_LOG("[MirelUtil] deviceIdStr = [%S]", out.GetPointer());
    return r;
}

namespace {

// A dotted part of at most maxDigits decimal digits (empty counts as 0).
bool ParsePart(const MIString& text, int maxDigits, int& out)
{
    if (text.GetLength() > maxDigits) return false;
    out = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar c = text[i];
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

}  // namespace

MIResult CMirelUtil::ConvertVersionStringToDouble(const MIString& version, double& out)
{
    int first = -1, second = -1;
    result r = version.IndexOf(u'.', 0, first);
    if (IsFailed(r)) return r;
    r = version.IndexOf(u'.', first + 1, second);
    if (IsFailed(r)) return r;

    MIString majorText, middleText, minorText;
    version.SubString(0, first, majorText);
    version.SubString(first + 1, second - first - 1, middleText);
    version.SubString(second + 1, minorText);
    double major = 0.0;
    r = Qel::Base::Double::Parse(majorText, major);
    if (IsFailed(r)) return r;
    // The middle part has up to 3 digits and the last up to 4, both read as
    // whole numbers, so that 1.2.12 comes out above 1.2.3 (the last part is
    // not a decimal fraction).
    int middle = 0, minor = 0;
    if (!ParsePart(middleText, 3, middle) || !ParsePart(minorText, 4, minor) || minorText.IsEmpty())
        return E_INVALID_FORMAT;
    out = major * 10000.0 + middle + minor / 10000.0;
    return E_SUCCESS;
}

int CMirelUtil::CompareVersions(const MIString& left, const MIString& right)
{
    Qel::Base::Utility::StringTokenizer a(left, MIString(".")), b(right, MIString("."));
    while (a.HasMoreTokens() || b.HasMoreTokens()) {
        MIString partA, partB;
        int numberA = 0, numberB = 0;
        if (a.HasMoreTokens() && a.GetNextToken(partA) == E_SUCCESS) partA.Trim();
        if (b.HasMoreTokens() && b.GetNextToken(partB) == E_SUCCESS) partB.Trim();
        if (IsFailed(Qel::Base::Integer::Parse(partA, numberA))) numberA = 0;
        if (IsFailed(Qel::Base::Integer::Parse(partB, numberB))) numberB = 0;
        if (numberA != numberB) return numberA < numberB ? -1 : 1;
    }
    return 0;
}

Qel::Base::ByteBuffer* CMirelUtil::StringToByteBufferN(MIString& text)
{
    Qel::Text::AsciiEncoding ascii;
    return ascii.GetBytesN(text);
}

bool CMirelUtil::ReplaceDirectoryName(MIString& path, MIString& folder, MIString& out)
{
    int slash = -1;
    MIString fileName;
    if (path.LastIndexOf(u'/', path.GetLength() - 1, slash) == E_SUCCESS && slash >= 0)
        path.SubString(slash + 1, fileName);
    else
        fileName = path;
    out.Clear();
    out.Append(folder);
    out.Append(fileName);
    return true;
}

// Created (or emptied) with the owner's rights only before a byte is
// written, so the data is never readable by others, not even for a moment.
MIResult CMirelUtil::CreateOwnerOnlyFile(const MIString& path)
{
    std::string hostPath;
    MIResult r = Qel::Host::MapPathForWrite(path, hostPath);
    if (r != E_SUCCESS) return r;
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return E_FAILURE;
    bool restricted = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return restricted ? E_SUCCESS : E_FAILURE;
}

bool CMirelUtil::CheckAndCreateDirectory(MIString& path)
{
    if (Qel::Io::File::IsFileExist(path)) return true;
    return Qel::Io::Directory::Create(path, true) == E_SUCCESS;
}

void CMirelUtil::SubscribeEventObserver(CMirelUserEventObserver* observer)
{
    auto* host = dynamic_cast<IMirelEventSubscription*>(Qel::App::Application::GetInstance());
    if (host) host->SubscribeEventObserver(observer);
}

MIResult CMirelUtil::SendUserEvent(Qel::Base::RequestId id, const Qel::Base::Collection::IList* args)
{
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (!app) return E_FAILURE;
    return app->SendUserEvent(id, args);
}

MIResult CMirelUtil::StartDravik()
{
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    if (!manager) return E_FAILURE;
    MIString id(DRAVIK_APP_ID);
    if (manager->IsRunning(id)) {
        MIREL_LOG("[MIRELUTIL]Already Dravik running......");
        return E_FAILURE;
    }
    result r = manager->LaunchApplication(id, nullptr);
    if (IsFailed(r)) {
        MIREL_LOG("[MIRELUTIL]Fail to Start Dravik!");
        MIREL_LOG("[MIRELUTIL]Reason = %s", GetErrorMessage(r));
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelUtil::EstabilishMirelEnvironment()
{
    if (!config_) {
        MIREL_LOG("[MIRELUTIL]Establish Failed - configuration is null");
        return E_FAILURE;
    }
    MIString temp = config_->GetTempFolder();
    MIString doc = config_->GetDocFolder();
    MIString img = config_->GetImgFolder();
    MIString app = config_->GetAppFolder();
    if (!temp.IsEmpty()) Qel::Io::Directory::Remove(temp, true);
    if (config_->GetMirelDebugMode() > 0 && !doc.IsEmpty() && IsFailed(Qel::Io::Directory::Remove(doc, true)))
        MIREL_LOG("[MIRELUTIL]Doc Folder remove failed");
    MIString* folders[] = {&doc, &img, &app, &temp};
    for (MIString* folder : folders)
        if (!CheckAndCreateDirectory(*folder)) return E_FAILURE;

    if (Qel::Io::File::IsFileExist(MIString("/Media/Others/PreDeploy.pwd"))) {
        config_->SetPredeployEnable(true);
        MIREL_LOG("[UTIL]Predeployed SET");
    } else {
        config_->SetPredeployEnable(false);
    }
    return E_SUCCESS;
}

void CMirelUtil::DbgPrintMultiLineByteText(const byte* text)
{
    if (!text || !config_ || config_->GetMirelDebugMode() < 2) return;
    // Reply documents can carry passwords and card data; those values never
    // reach a log.
    std::string masked = CMirelSecretMask::MaskXmlText(reinterpret_cast<const char*>(text));
    std::size_t start = 0;
    for (;;) {
        std::size_t feed = masked.find('\n', start);
        if (feed == std::string::npos) break;   // bytes after the last line feed are not printed
        std::string line = masked.substr(start, feed - start);
        MIREL_LOG("%s", line.c_str());
        start = feed + 1;
    }
}
