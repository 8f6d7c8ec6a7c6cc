#include "config/CMirelConfiguration.h"

#include "util/MirelLog.h"

#include "Qel/Base/Integer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/Io/Registry.h"
#include "Qel/App/Application.h"
#include "Qel/Locales/LanguageCode.h"
#include "Qel/Locales/Locale.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Telephony/SimInfo.h"

const char* const CMirelConfiguration::SECTION_NAME = "MirelConfigSection";

namespace {

const char* const SECTION = CMirelConfiguration::SECTION_NAME;

}  // namespace

MIString CMirelConfiguration::KeyName(int key)
{
    MIString name("MirelC");
    name.Append(key);
    return name;
}

CMirelConfiguration::CMirelConfiguration() : registry_(new Qel::Io::Registry()) {}

CMirelConfiguration::~CMirelConfiguration() = default;

MIString CMirelConfiguration::GetRegistryName()
{
    return MIString("/Home/MirelConfig.ini");
}

MIResult CMirelConfiguration::SaveToRegistry(EMirelUtilConfigParam key, MIString& value)
{
    lastSave_ = WriteToRegistry(key, value);
    return lastSave_;
}

MIResult CMirelConfiguration::WriteToRegistry(EMirelUtilConfigParam key, MIString& value)
{
    return WriteToRegistry({{key, value}});
}

MIResult CMirelConfiguration::WriteToRegistry(const std::vector<std::pair<EMirelUtilConfigParam, MIString>>& values)
{
    if (!registry_ || !registryOpen_) return E_FAILURE;
    // Kept so that a failed write can take the changes back: the registry's
    // copy must not drift ahead of the file either.
    std::vector<std::pair<MIString, MIString>> previous;
    result r = E_SUCCESS;
    for (const auto& [key, value] : values) {
        MIString name = KeyName(key);
        MIString text(value);
        if (text.IsEmpty()) text = MIString(" ");
        MIString before;
        if (registry_->GetValue(MIString(SECTION), name, before) == E_SUCCESS) previous.emplace_back(name, before);
        r = registry_->SetValue(MIString(SECTION), name, text);
        if (IsFailed(r)) break;
    }
    if (!IsFailed(r)) r = registry_->Flush();
    if (IsFailed(r)) {
        for (const auto& [name, before] : previous) registry_->SetValue(MIString(SECTION), name, before);
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelConfiguration::GetFromRegistry(EMirelUtilConfigParam key, MIString& value)
{
    MIString read;
    result r = E_FAILURE;
    if (registry_ && registryOpen_) r = registry_->GetValue(MIString(SECTION), KeyName(key), read);
    if (IsFailed(r)) {
        read.Clear();
        // The payment hosts are optional: most settings files have none.
        if (key == MIREL_CONFIG_PAYMENT_HOSTS)
            MIREL_DEBUG_LOG("[MIRELUTIL][Config]Fail to get registry value key = %d", static_cast<int>(key));
        else
            MIREL_LOG("[MIRELUTIL][Config]Fail to get registry value key = %d", static_cast<int>(key));
    }
    read.Trim();
    value.Clear();
    value.Append(read);
    return E_SUCCESS;
}

bool CMirelConfiguration::SaveText(EMirelUtilConfigParam key, const MIString& value, bool save, MIString& member)
{
    if (save) {
        MIString text(value);
        if (IsFailed(SaveToRegistry(key, text))) return false;
    }
    member = value;
    return true;
}

bool CMirelConfiguration::SaveInt(EMirelUtilConfigParam key, int value, bool save, int& member)
{
    if (save) {
        MIString text;
        text.Append(value);
        if (IsFailed(SaveToRegistry(key, text))) return false;
    }
    member = value;
    return true;
}

bool CMirelConfiguration::SaveFlag(EMirelUtilConfigParam key, bool value, bool save, bool& member)
{
    if (save) {
        MIString text(value ? "1" : "0");
        if (IsFailed(SaveToRegistry(key, text))) return false;
    }
    member = value;
    return true;
}

void CMirelConfiguration::RestoreInt(EMirelUtilConfigParam key, int& member)
{
    MIString text;
    GetFromRegistry(key, text);
    int value = 0;
    if (Qel::Base::Integer::Parse(text, value) == E_SUCCESS) member = value;
}

void CMirelConfiguration::RestoreFlag(EMirelUtilConfigParam key, bool& member)
{
    // A missing or unparsable flag keeps the value it had (its default at
    // start-up), never the value of the flag read before it.
    MIString text;
    GetFromRegistry(key, text);
    int value = 0;
    if (Qel::Base::Integer::Parse(text, value) == E_SUCCESS) member = value != 0;
}

void CMirelConfiguration::ApplySnsCapability(int mask)
{
    snsServiceCapability_ = mask;
    twitterEnabled_ = (mask & 4) != 0;
    facebookEnabled_ = (mask & 2) != 0;
    youTubeEnabled_ = (mask & 1) != 0;
}

MIResult CMirelConfiguration::RestoreAll()
{
    struct TextKey {
        EMirelUtilConfigParam key;
        MIString CMirelConfiguration::*member;
    };
    static const TextKey texts[] = {
        {MIREL_CONFIG_HUB_URL, &CMirelConfiguration::hubUrl_},
        {MIREL_CONFIG_IMG_HOST_ADDR, &CMirelConfiguration::imgHostAddr_},
        {MIREL_CONFIG_APP_HOST_ADDR, &CMirelConfiguration::appHostAddr_},
        {MIREL_CONFIG_DOC_HOST_ADDR, &CMirelConfiguration::docHostAddr_},
        {MIREL_CONFIG_DOC_FOLDER, &CMirelConfiguration::docFolder_},
        {MIREL_CONFIG_IMG_FOLDER, &CMirelConfiguration::imgFolder_},
        {MIREL_CONFIG_APP_FOLDER, &CMirelConfiguration::appFolder_},
        {MIREL_CONFIG_TEMP_FOLDER, &CMirelConfiguration::tempFolder_},
        {MIREL_CONFIG_FAKE_IMEI, &CMirelConfiguration::fakeImei_},
        {MIREL_CONFIG_FAKE_MCC, &CMirelConfiguration::fakeMcc_},
        {MIREL_CONFIG_FAKE_MNC, &CMirelConfiguration::fakeMnc_},
        {MIREL_CONFIG_FAKE_MODEL, &CMirelConfiguration::fakeModel_},
        {MIREL_CONFIG_FAKE_CSC, &CMirelConfiguration::fakeCsc_},
        {MIREL_CONFIG_FAKE_MIREL_VERSION, &CMirelConfiguration::fakeMirelVersion_},
        {MIREL_CONFIG_FAKE_OPEN_API_VERSION, &CMirelConfiguration::fakeOpenApiVersion_},
        {MIREL_CONFIG_LAST_MCC, &CMirelConfiguration::lastMcc_},
        {MIREL_CONFIG_LAST_MNC, &CMirelConfiguration::lastMnc_},
        {MIREL_CONFIG_LAST_CSC, &CMirelConfiguration::lastCsc_},
        {MIREL_CONFIG_CACHED_HOST_ADDR, &CMirelConfiguration::cachedHostAddr_},
        {MIREL_CONFIG_LAST_BANNER_PRODUCT_ID, &CMirelConfiguration::lastBannerProductId_},
        {MIREL_CONFIG_LAST_BANNER_IMG_URL, &CMirelConfiguration::lastBannerImgUrl_},
        {MIREL_CONFIG_LAST_BANNER_TITLE, &CMirelConfiguration::lastBannerTitle_},
        {MIREL_CONFIG_LAST_BANNER_TYPE, &CMirelConfiguration::lastBannerType_},
        {MIREL_CONFIG_PROXY_ADDR, &CMirelConfiguration::proxyAddr_},
        {MIREL_CONFIG_STG_FREE_DOC_ADDR, &CMirelConfiguration::stgFreeDocAddr_},
        {MIREL_CONFIG_STG_UDC_DOC_ADDR, &CMirelConfiguration::stgUdcDocAddr_},
        {MIREL_CONFIG_PAYMENT_HOSTS, &CMirelConfiguration::paymentHosts_},
        {MIREL_CONFIG_DISCLAIMER_VERSION, &CMirelConfiguration::disclaimerVersion_},
        {MIREL_CONFIG_LAST_COUNTRY_CODE, &CMirelConfiguration::lastCountryCode_},
        {MIREL_CONFIG_NOTIFICATION_POPUP_SHOW_SET, &CMirelConfiguration::notificationPopupShowSet_},
        {MIREL_CONFIG_MIREL_CONFIG_ID, &CMirelConfiguration::mirelConfigId_},
    };
    for (const TextKey& t : texts) GetFromRegistry(t.key, this->*t.member);

    RestoreInt(MIREL_CONFIG_CACHE_SIZE, cacheSize_);
    RestoreInt(MIREL_CONFIG_SIZE_LIMITATION, sizeLimitation_);
    RestoreInt(MIREL_CONFIG_DEBUG_MODE, debugMode_);
    // The three SNS flags always follow the stored mask (0 when it is missing).
    int mask = 0;
    RestoreInt(MIREL_CONFIG_SNS_SERVICE_CAPABILITY, mask);
    ApplySnsCapability(mask);
    RestoreInt(MIREL_CONFIG_TEST_MODE, testMode_);

    struct FlagKey {
        EMirelUtilConfigParam key;
        bool CMirelConfiguration::*member;
    };
    static const FlagKey flags[] = {
        {MIREL_CONFIG_AUTO_LOGIN, &CMirelConfiguration::autoLogin_},
        {MIREL_CONFIG_STAGING_ENABLE, &CMirelConfiguration::stagingEnable_},
        {MIREL_CONFIG_MINI_MODE, &CMirelConfiguration::miniMode_},
        {MIREL_CONFIG_LAST_COUNTRY_FREE, &CMirelConfiguration::lastCountryFree_},
        {MIREL_CONFIG_CURRENCY_UNIT_PRECEDING, &CMirelConfiguration::currencyUnitPreceding_},
        {MIREL_CONFIG_CURRENCY_UNIT_HAS_PENNY, &CMirelConfiguration::currencyUnitHasPenny_},
        {MIREL_CONFIG_IS_TRANSFER_MIREL_CONFIG, &CMirelConfiguration::isTransferMirelConfig_},
        {MIREL_CONFIG_FREE_TAB_PRECEDING, &CMirelConfiguration::freeTabPreceding_},
        {MIREL_CONFIG_CURRENCY_UNIT_DIVISION, &CMirelConfiguration::currencyUnitDivision_},
        {MIREL_CONFIG_DO_NOT_SHOW_NORWEND_APPS_NOTI, &CMirelConfiguration::doNotShowNorwendAppsNoti_},
    };
    for (const FlagKey& f : flags) RestoreFlag(f.key, this->*f.member);

    GetFromRegistry(MIREL_CONFIG_FLEXIBLE_TAB, flexibleTab_);
    RestoreFlag(MIREL_CONFIG_NORWEND_ACCOUNT_VIEW, norwendAccountView_);
    return E_SUCCESS;
}

// ---- persistent setters ----

bool CMirelConfiguration::SetHubUrl(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_HUB_URL, v, s, hubUrl_); }
bool CMirelConfiguration::SetStagingEnable(bool v, bool s) { return SaveFlag(MIREL_CONFIG_STAGING_ENABLE, v, s, stagingEnable_); }
bool CMirelConfiguration::SetImgHostAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_IMG_HOST_ADDR, v, s, imgHostAddr_); }
bool CMirelConfiguration::SetAppHostAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_APP_HOST_ADDR, v, s, appHostAddr_); }
bool CMirelConfiguration::SetDocHostAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_DOC_HOST_ADDR, v, s, docHostAddr_); }
bool CMirelConfiguration::SetImgFolder(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_IMG_FOLDER, v, s, imgFolder_); }
bool CMirelConfiguration::SetAppFolder(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_APP_FOLDER, v, s, appFolder_); }
bool CMirelConfiguration::SetDocFolder(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_DOC_FOLDER, v, s, docFolder_); }
bool CMirelConfiguration::SetTempFolder(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_TEMP_FOLDER, v, s, tempFolder_); }
bool CMirelConfiguration::SetFakeImei(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_IMEI, v, s, fakeImei_); }
bool CMirelConfiguration::SetFakeMcc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_MCC, v, s, fakeMcc_); }
bool CMirelConfiguration::SetFakeMnc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_MNC, v, s, fakeMnc_); }
bool CMirelConfiguration::SetFakeModel(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_MODEL, v, s, fakeModel_); }
bool CMirelConfiguration::SetFakeCsc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_CSC, v, s, fakeCsc_); }
bool CMirelConfiguration::SetFakeMirelVersion(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_MIREL_VERSION, v, s, fakeMirelVersion_); }
bool CMirelConfiguration::SetFakeOpenApiVersion(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FAKE_OPEN_API_VERSION, v, s, fakeOpenApiVersion_); }
bool CMirelConfiguration::SetCachedHostAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_CACHED_HOST_ADDR, v, s, cachedHostAddr_); }
bool CMirelConfiguration::SetLastCountryFree(bool v, bool s) { return SaveFlag(MIREL_CONFIG_LAST_COUNTRY_FREE, v, s, lastCountryFree_); }
bool CMirelConfiguration::SetSizeLimitation(int v, bool s) { return SaveInt(MIREL_CONFIG_SIZE_LIMITATION, v, s, sizeLimitation_); }
bool CMirelConfiguration::SetLastBannerProductId(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_BANNER_PRODUCT_ID, v, s, lastBannerProductId_); }
bool CMirelConfiguration::SetLastBannerImgUrl(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_BANNER_IMG_URL, v, s, lastBannerImgUrl_); }
bool CMirelConfiguration::SetLastBannerType(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_BANNER_TYPE, v, s, lastBannerType_); }
bool CMirelConfiguration::SetLastMcc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_MCC, v, s, lastMcc_); }
bool CMirelConfiguration::SetLastMnc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_MNC, v, s, lastMnc_); }
bool CMirelConfiguration::SetLastCsc(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_CSC, v, s, lastCsc_); }
bool CMirelConfiguration::SetDisclaimerVersion(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_DISCLAIMER_VERSION, v, s, disclaimerVersion_); }
bool CMirelConfiguration::SetAutoLogin(bool v, bool s) { return SaveFlag(MIREL_CONFIG_AUTO_LOGIN, v, s, autoLogin_); }
bool CMirelConfiguration::SetMiniMode(bool v, bool s) { return SaveFlag(MIREL_CONFIG_MINI_MODE, v, s, miniMode_); }
bool CMirelConfiguration::SetProxyAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_PROXY_ADDR, v, s, proxyAddr_); }
bool CMirelConfiguration::SetCacheSize(int v, bool s) { return SaveInt(MIREL_CONFIG_CACHE_SIZE, v, s, cacheSize_); }
bool CMirelConfiguration::SetStgFreeDocAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_STG_FREE_DOC_ADDR, v, s, stgFreeDocAddr_); }
bool CMirelConfiguration::SetStgUncDocAddr(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_STG_UDC_DOC_ADDR, v, s, stgUdcDocAddr_); }
bool CMirelConfiguration::SetPaymentHosts(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_PAYMENT_HOSTS, v, s, paymentHosts_); }
bool CMirelConfiguration::SetMirelDebugMode(int v, bool s) { return SaveInt(MIREL_CONFIG_DEBUG_MODE, v, s, debugMode_); }
bool CMirelConfiguration::SetCurrencyUnitPreceding(bool v, bool s) { return SaveFlag(MIREL_CONFIG_CURRENCY_UNIT_PRECEDING, v, s, currencyUnitPreceding_); }
bool CMirelConfiguration::SetLastCountryCode(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_COUNTRY_CODE, v, s, lastCountryCode_); }
bool CMirelConfiguration::SetCurrencyUnitHasPenny(bool v, bool s) { return SaveFlag(MIREL_CONFIG_CURRENCY_UNIT_HAS_PENNY, v, s, currencyUnitHasPenny_); }
bool CMirelConfiguration::SetLastBannerTitle(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_LAST_BANNER_TITLE, v, s, lastBannerTitle_); }

bool CMirelConfiguration::SetLastBanner(const MIString& productId, const MIString& imgUrl, const MIString& type,
                                        const MIString& title, bool save)
{
    if (save) {
        lastSave_ = WriteToRegistry({{MIREL_CONFIG_LAST_BANNER_PRODUCT_ID, productId},
                                     {MIREL_CONFIG_LAST_BANNER_IMG_URL, imgUrl},
                                     {MIREL_CONFIG_LAST_BANNER_TYPE, type},
                                     {MIREL_CONFIG_LAST_BANNER_TITLE, title}});
        if (IsFailed(lastSave_)) return false;
    }
    lastBannerProductId_ = productId;
    lastBannerImgUrl_ = imgUrl;
    lastBannerType_ = type;
    lastBannerTitle_ = title;
    return true;
}
bool CMirelConfiguration::SetIsTransferMirelConfig(bool v, bool s) { return SaveFlag(MIREL_CONFIG_IS_TRANSFER_MIREL_CONFIG, v, s, isTransferMirelConfig_); }
bool CMirelConfiguration::SetFreeTabPreceding(bool v, bool s) { return SaveFlag(MIREL_CONFIG_FREE_TAB_PRECEDING, v, s, freeTabPreceding_); }
bool CMirelConfiguration::SetCurrencyUnitDivision(bool v, bool s) { return SaveFlag(MIREL_CONFIG_CURRENCY_UNIT_DIVISION, v, s, currencyUnitDivision_); }
bool CMirelConfiguration::SetDoNotShowNorwendAppsNoti(bool v, bool s) { return SaveFlag(MIREL_CONFIG_DO_NOT_SHOW_NORWEND_APPS_NOTI, v, s, doNotShowNorwendAppsNoti_); }
bool CMirelConfiguration::SetMirelTestMode(int v, bool s) { return SaveInt(MIREL_CONFIG_TEST_MODE, v, s, testMode_); }
bool CMirelConfiguration::SetNotificationPopupShowSet(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_NOTIFICATION_POPUP_SHOW_SET, v, s, notificationPopupShowSet_); }
bool CMirelConfiguration::SetMirelConfigId(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_MIREL_CONFIG_ID, v, s, mirelConfigId_); }
bool CMirelConfiguration::SetFlexibleTab(const MIString& v, bool s) { return SaveText(MIREL_CONFIG_FLEXIBLE_TAB, v, s, flexibleTab_); }

bool CMirelConfiguration::SetSnsServiceCapability(int value, bool save)
{
    if (save) {
        MIString text;
        text.Append(value);
        if (IsFailed(SaveToRegistry(MIREL_CONFIG_SNS_SERVICE_CAPABILITY, text))) return false;
    }
    ApplySnsCapability(value);
    return true;
}

bool CMirelConfiguration::SetNorwendAccountView(bool value, bool save)
{
    if (save) {
        MIString text(value ? "1" : "0");
        result r = SaveToRegistry(MIREL_CONFIG_NORWEND_ACCOUNT_VIEW, text);
        if (IsFailed(r)) {
            MIREL_LOG("[MirelConfig] [%s] Write Error", GetErrorMessage(r));
            return false;
        }
    }
    norwendAccountView_ = value;
    return true;
}

// ---- override-aware device values ----

namespace {
MIString PreferFake(const MIString& fake, const MIString& member)
{
    return fake.GetLength() >= 2 ? fake : member;
}
}  // namespace

MIString CMirelConfiguration::GetImei() const { return PreferFake(fakeImei_, imei_); }
MIString CMirelConfiguration::GetModel() const { return PreferFake(fakeModel_, model_); }
MIString CMirelConfiguration::GetMcc() const { return PreferFake(fakeMcc_, mcc_); }
MIString CMirelConfiguration::GetMnc() const { return PreferFake(fakeMnc_, mnc_); }
MIString CMirelConfiguration::GetCsc() const { return PreferFake(fakeCsc_, csc_); }

// ---- settings file choice and replacement ----

namespace {

const char* const DEFAULT_FILE = "/Res/MirelConfig.ini";
const char* const WORKING_FILE = "/Home/MirelConfig.ini";
const char* const REPLACE_FOLDER = "/Home/Replaced_INI";
const char* const REPLACE_FILE = "/Home/Replaced_INI/MirelConfig.ini";
const char* const BACKUP_FILE = "/Home/MirelConfig_origin.ini";

// File::Copy replaces its target in one step (through a temporary file and
// a rename), so a failed installation leaves the working file as it was.
result InstallFile(const char* source)
{
    return Qel::Io::File::Copy(MIString(source), MIString(WORKING_FILE), false);
}

}  // namespace

bool CMirelConfiguration::IsSettingsFile(const MIString& path)
{
    Qel::Io::Registry reg;
    if (IsFailed(reg.Construct(path, false))) return false;
    std::unique_ptr<Qel::Base::Collection::IList> entries(reg.GetEntryNamesN(MIString(SECTION)));
    return entries != nullptr;
}

MIResult CMirelConfiguration::OpenRegistry()
{
    if (!registry_) registry_.reset(new Qel::Io::Registry());
    result r = registry_->Construct(MIString(WORKING_FILE), false);
    registryOpen_ = r == E_SUCCESS;
    return r;
}

void CMirelConfiguration::CloseRegistry()
{
    if (registry_ && registryOpen_) registry_->Flush();
    registry_.reset();
    registryOpen_ = false;
}

void CMirelConfiguration::TakeReplacementFile()
{
    if (!Qel::Io::File::IsFileExist(MIString(REPLACE_FILE))) return;

    // The backup keeps the file that was in use before any replacement, so
    // it is made only once: later starts must not copy the replacement
    // (by then the working file) over it.
    if (!Qel::Io::File::IsFileExist(MIString(BACKUP_FILE))) {
        bool working = Qel::Io::File::IsFileExist(MIString(WORKING_FILE));
        result r = Qel::Io::File::Copy(MIString(working ? WORKING_FILE : DEFAULT_FILE), MIString(BACKUP_FILE), false);
        if (IsFailed(r)) {
            if (working)
                AppLog("[MirelConfig]Replace confi found. But, failed to backup default reason = %s", GetErrorMessage(r));
            else
                AppLog("[MirelConfig]Failed to copy reouce config, force to make default... reason = %s",
                       GetErrorMessage(r));
            Qel::Io::File::Remove(MIString(REPLACE_FILE));
            Qel::Io::Directory::Remove(MIString(REPLACE_FOLDER), true);
            return;
        }
    }

    if (InstallFile(REPLACE_FILE) == E_SUCCESS) {
        AppLog("[mirelconfig] Success to replace config file");
        return;
    }
    for (int retry = 0; retry < 5; ++retry) {
        if (InstallFile(REPLACE_FILE) == E_SUCCESS) return;
        AppLog("[MirelConfig] retry Fail (%d)", retry);
    }
}

void CMirelConfiguration::RestoreBackupFile()
{
    if (!Qel::Io::File::IsFileExist(MIString(BACKUP_FILE))) return;
    // Copied over the working file in one step and removed only afterwards,
    // so a failure keeps both files for the next start.
    result r = InstallFile(BACKUP_FILE);
    if (IsFailed(r)) {
        AppLog("[MirelConfig]restore backup file failed... reason = %s", GetErrorMessage(r));
        return;
    }
    Qel::Io::File::Remove(MIString(BACKUP_FILE));
    AppLog("[MirelConfig]Restore backup config completed");
}

void CMirelConfiguration::PrepareSettingsFile()
{
    if (Qel::Io::File::IsFileExist(MIString(REPLACE_FOLDER)))
        TakeReplacementFile();
    else
        RestoreBackupFile();
}

MIResult CMirelConfiguration::Construct()
{
    if (!registry_) return E_FAILURE;
    PrepareSettingsFile();

    // A working file that is missing or empty is put back from the default;
    // one that cannot be looked at is not overwritten.
    Qel::Io::FileAttributes attributes;
    const result looked = Qel::Io::File::GetAttributes(MIString(WORKING_FILE), attributes);
    if (IsFailed(looked) && looked != E_FILE_NOT_FOUND) return looked;
    const bool usable = !IsFailed(looked) && attributes.GetFileSize() >= 1;
    if (!usable) {
        result r = RevertToDefault();
        if (IsFailed(r)) return r;
    }

    if (!registryOpen_) {
        result r = OpenRegistry();
        if (IsFailed(r)) {
            AppLog("[MIREL][UTIL]Fail to construct configuration");
            return r;
        }
    }
    RestoreAll();
    result r = InitPhoneInformations();
    if (IsFailed(r)) {
        AppLog("[MIREL][UTIL]Fail to construct Sim information");
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelConfiguration::RevertToDefault()
{
    CloseRegistry();
    result r = InstallFile(DEFAULT_FILE);
    if (IsFailed(r)) {
        AppLog("[MirelConfig]Fail to Copy reg file");
        // The working file is as it was; keep saving into it when there is one.
        OpenRegistry();
        return r;
    }
    r = OpenRegistry();
    if (IsFailed(r)) {
        AppLog("[MIREL][Config]Fail to construct configuration");
        return r;
    }
    revertedToDefault_ = true;
    return E_SUCCESS;
}

MIResult CMirelConfiguration::CompleteDownloadedFile(const MIString& path)
{
    // Every key the store reads is in the shipped file. A key the download
    // lacks keeps the value the working file has (the shipped one when the
    // working file lacks it too), so the installed file can be written to.
    Qel::Io::Registry shipped, working, download;
    const MIString section(SECTION);
    result r = shipped.Construct(MIString(DEFAULT_FILE), false);
    if (IsFailed(r)) return r;
    r = download.Construct(path, false);
    if (IsFailed(r)) return r;
    bool haveWorking = working.Construct(MIString(WORKING_FILE), false) == E_SUCCESS;
    std::unique_ptr<Qel::Base::Collection::IList> keys(shipped.GetEntryNamesN(section));
    if (!keys) return E_INVALID_FORMAT;
    bool added = false;
    for (int i = 0; i < keys->GetCount(); ++i) {
        const auto* key = dynamic_cast<const MIString*>(keys->GetAt(i));
        MIString value;
        if (!key || download.GetValue(section, *key, value) == E_SUCCESS) continue;
        if (!haveWorking || IsFailed(working.GetValue(section, *key, value))) shipped.GetValue(section, *key, value);
        r = download.AddValue(section, *key, value);
        if (IsFailed(r)) return r;
        added = true;
    }
    return added ? download.Flush() : E_SUCCESS;
}

MIResult CMirelConfiguration::ReplaceMirelConfig(MIString& path)
{
    if (path.IsEmpty()) return E_FAILURE;
    if (!Qel::Io::File::IsFileExist(path)) {
        AppLog("[MirelConfig]File doesn't exist");
        return E_FAILURE;
    }
    CloseRegistry();
    result r = Qel::Io::File::Copy(path, MIString(WORKING_FILE), false);
    if (IsFailed(r)) {
        AppLog("[MirelConfig]Fail to MOVE new file reason = %s", GetErrorMessage(r));
        OpenRegistry();   // the working file is untouched
        return E_FAILURE;
    }
    if (IsFailed(OpenRegistry())) {
        AppLog("[MIREL][Config]Fail to construct configuration");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

// ---- device and network values ----

void CMirelConfiguration::ReadSimValues()
{
    std::unique_ptr<Qel::Telephony::SimInfo> sim(new Qel::Telephony::SimInfo());
    result r = sim->Construct();
    if (IsFailed(r)) {
        MIString reason(GetErrorMessage(r));
        MIREL_LOG("[MIREL][UTIL]Fail to construct SIM Info - %S", reason.GetPointer());
        MIREL_LOG("[MIREL][UTIL]Please inster SIM CARD!!");
        if (!lastMcc_.IsEmpty()) SetMcc(lastMcc_);
        if (!lastMnc_.IsEmpty()) SetMnc(lastMnc_);
        return;
    }
    mcc_.Clear();
    mcc_.Append(sim->GetMcc());
    mnc_.Clear();
    mnc_.Append(sim->GetMnc());
    imsi_.Clear();
    sim->GetImsi(imsi_);
    realMcc_ = mcc_;
    realMnc_ = mnc_;
}

MIResult CMirelConfiguration::ReadFirmwareVersion()
{
    MIString firmware;
    result r = Qel::System::SystemInfo::GetValue(MIString("XHWLM"), firmware);
    if (IsFailed(r)) {
        MIREL_LOG("[MIREL][UTIL]Fail to get open API version from System - %s", GetErrorMessage(r));
        return r;
    }
    // The text ends in a separator and a three-letter CSC; one too short for
    // both parts carries neither and is treated like an empty one.
    int length = firmware.GetLength();
    if (length < 4) return E_SUCCESS;
    MIString csc;
    r = firmware.SubString(length - 3, csc);
    if (IsFailed(r)) {
        MIREL_LOG("[MIREL][UTIL]Fail to make CSC version from System - %s", GetErrorMessage(r));
        return r;
    }
    MIString openApi;
    r = firmware.SubString(0, length - 4, openApi);
    if (IsFailed(r)) {
        MIREL_LOG("[MIREL][UTIL]Fail to make open API version from System - %s", GetErrorMessage(r));
        return r;
    }
    csc_ = csc;
    openApiVersion_ = openApi;
    return E_SUCCESS;
}

void CMirelConfiguration::ReadNetworkType()
{
    MIString networkType;
    if (IsFailed(Qel::System::SystemInfo::GetValue(MIString("NetworkType"), networkType))) {
        MIREL_LOG("[MIREL][UTIL]Fail to get NetworkType");
        networkType.Clear();
    }
    static const char* const types3G[] = {"UMTS", "HSDPA", "HSUPA", "HSPA"};
    for (const char* type : types3G) {
        if (networkType.Equals(MIString(type), true)) {
            is3GNetwork_ = true;
            break;
        }
    }
    networkType_ = networkType;
}

void CMirelConfiguration::ReadLanguage()
{
    MIString language;
    Qel::System::SettingInfo::GetValue(MIString("Language"), language);
    Qel::Locales::LanguageCode code = Qel::Locales::Locale::StringToLanguageCode(language);
    if (code == Qel::Locales::LANGUAGE_ARA || code == Qel::Locales::LANGUAGE_HEB ||
        code == Qel::Locales::LANGUAGE_PER || code == Qel::Locales::LANGUAGE_URD)
        usingR2LLanguage_ = true;
}

void CMirelConfiguration::ApplyFakeValues()
{
    if (fakeMcc_.GetLength() >= 2) {
        fakeMcc_.Trim();
        mcc_ = fakeMcc_;
        realMcc_ = fakeMcc_;
        MIREL_LOG("[MIREL][UTIL]Fake mcc = %S", fakeMcc_.GetPointer());
    }
    if (fakeMnc_.GetLength() >= 1) {
        fakeMnc_.Trim();
        mnc_ = fakeMnc_;
        realMnc_ = fakeMnc_;
        MIREL_LOG("[MIREL][UTIL]Fake mnc = %S", fakeMnc_.GetPointer());
    }
    if (fakeImei_.GetLength() >= 2) {
        fakeImei_.Trim();
        imei_ = fakeImei_;
        MIREL_LOG("[MIREL][UTIL]Fake imei = %S", fakeImei_.GetPointer());
    }
    if (fakeModel_.GetLength() >= 2) {
        fakeModel_.Trim();
        model_ = fakeModel_;
        MIREL_LOG("[MIREL][UTIL]Fake __model = %S", fakeModel_.GetPointer());
    }
    if (fakeCsc_.GetLength() >= 2) {
        fakeCsc_.Trim();
        csc_ = fakeCsc_;
        MIREL_LOG("[MIREL][UTIL]Fake __csc = %S", fakeCsc_.GetPointer());
    }
    if (!fakeMirelVersion_.IsEmpty()) {
        fakeMirelVersion_.Trim();
        mirelVersion_ = fakeMirelVersion_;
        MIREL_LOG("[MIREL][UTIL]Fake __mirelVersion = %S", fakeMirelVersion_.GetPointer());
    }
    if (!fakeOpenApiVersion_.IsEmpty()) {
        fakeOpenApiVersion_.Trim();
        openApiVersion_ = fakeOpenApiVersion_;
        MIREL_LOG("[MIREL][UTIL]Fake openApiVersion = %S", fakeOpenApiVersion_.GetPointer());
    }
}

void CMirelConfiguration::DeriveKoreanOperator()
{
    if (!mcc_.Equals(MIString("450"), true)) return;
    MIREL_LOG("[MirelUtil] Country : Korea");
    int network = 0;
    if (IsFailed(Qel::Base::Integer::Parse(mnc_, network))) network = 0;
    MIString name;
    if (network == 5) {
        name = MIString("SKT");
        MIREL_LOG("[MirelUtil] Operator : SKT");
    } else if (network == 8) {
        name = MIString("KT");
        MIREL_LOG("[MirelUtil] Operator : KT");
    } else if (network == 6) {
        name = MIString("LGT");
        MIREL_LOG("[MirelUtil] Operator : LGT");
    }
    operatorName_ = name;
    MIREL_LOG("[MirelUtil] operatorName:%S", operatorName_.GetPointer());
}

MIResult CMirelConfiguration::InitPhoneInformations()
{
    ReadSimValues();
    if (IsFailed(Qel::System::SystemInfo::GetValue(MIString("ModelName"), model_)))
        MIREL_LOG("[MIREL][UTIL]Fail to get model name");
    if (IsFailed(Qel::System::SystemInfo::GetImei(imei_))) MIREL_LOG("[MIREL][UTIL]Failed to get IMEI");
    if (IsFailed(Qel::System::SystemInfo::GetValue(MIString("PhoneNumber"), msisdn_)))
        MIREL_LOG("[MIREL][UTIL]Failed to get PhoneNumber");

    result r = ReadFirmwareVersion();
    if (IsFailed(r)) return r;

    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app) mirelVersion_ = app->GetAppVersion();

    if (IsFailed(Qel::System::SystemInfo::GetValue(MIString("VStoreClientType"), storeClientType_)))
        MIREL_LOG("[MIREL][UTIL]Fail to get Vstore client type");
    if (storeClientType_ > 0) {
        MIREL_LOG("[MIREL][UTIL]Factory Vstore mode = %d", storeClientType_);
        if (storeClientType_ == 2 && revertedToDefault_) miniMode_ = true;
    }

    ReadNetworkType();
    // What the start found of the phone, in one line of the start's log.
    MIREL_LOG("[MIREL][UTIL]Mirel Version = %S, openApiVersion = %S, CSC = %S, NetworkType = %S, is3GNetwork = %d",
              mirelVersion_.GetPointer(), openApiVersion_.GetPointer(), csc_.GetPointer(), networkType_.GetPointer(),
              is3GNetwork_ ? 1 : 0);
    ReadLanguage();
    ApplyFakeValues();
    DeriveKoreanOperator();
    return E_SUCCESS;
}

// ---- terms record ----

namespace {
const char* const TERMS_FOLDER = "/Home/Share";
const char* const TERMS_FILE = "/Home/Share/MirelTermsInfo.ini";
const char* const TERMS_ASIDE = "/Home/Share/MirelTermsInfo.ini.new";
}  // namespace

void CMirelConfiguration::SetCurrentTermsVersion(MIString version, MIString mcc, MIString mnc, MIString csc)
{
    if (!Qel::Io::File::IsFileExist(MIString(TERMS_FOLDER)) &&
        IsFailed(Qel::Io::Directory::Create(MIString(TERMS_FOLDER), true))) {
        MIREL_LOG("To create Share directory failed");
        return;
    }
    // The record is written whole in one step, so that a kill or a full disk
    // leaves the earlier one as it was: an existing file is rewritten by the
    // registry, whose flush replaces it; a new one (or one the registry cannot
    // read) is written aside and then renamed into place.
    const MIString file(TERMS_FILE), aside(TERMS_ASIDE);
    Qel::Io::Registry reg;
    bool replacing = !IsFailed(reg.Construct(file, false));
    if (replacing) {
        std::unique_ptr<Qel::Base::Collection::IList> sections(reg.GetSectionListN());
        for (int i = 0; sections && i < sections->GetCount(); ++i)
            reg.RemoveSection(*static_cast<const MIString*>(sections->GetAt(i)));
    } else {
        if (Qel::Io::File::IsFileExist(aside)) Qel::Io::File::Remove(aside);
        if (IsFailed(reg.Construct(aside, true))) return;
    }
    result r = reg.AddSection(MIString("Terms"));
    if (!IsFailed(r)) r = reg.AddValue(MIString("Terms"), MIString("Version"), version);
    if (!IsFailed(r)) r = reg.AddSection(MIString("Country"));
    if (!IsFailed(r)) r = reg.AddValue(MIString("Country"), MIString("mcc"), mcc);
    if (!IsFailed(r)) r = reg.AddValue(MIString("Country"), MIString("mnc"), mnc);
    if (!IsFailed(r)) r = reg.AddValue(MIString("Country"), MIString("csc"), csc);
    if (!IsFailed(r)) r = reg.Flush();
    if (!replacing && !IsFailed(r)) r = Qel::Io::File::Replace(aside, file);
    if (IsFailed(r)) {
        MIREL_LOG("[Mirel terms] Terms record not written: %s", GetErrorMessage(r));
        if (!replacing) Qel::Io::File::Remove(aside);
    }
}

MIString CMirelConfiguration::ReadTermsValue(const MIString& section, const MIString& key)
{
    if (!Qel::Io::File::IsFileExist(MIString(TERMS_FOLDER)) || !Qel::Io::File::IsFileExist(MIString(TERMS_FILE))) {
        MIREL_LOG("[Mirel terms] Terms registry not exist");
        return MIString();
    }
    Qel::Io::Registry reg;
    MIString value;
    if (IsFailed(reg.Construct(MIString(TERMS_FILE), true))) return MIString();
    if (IsFailed(reg.GetValue(section, key, value))) return MIString();
    if (IsFailed(reg.Flush())) return MIString();
    return value;
}

MIString CMirelConfiguration::GetCurrentTermsVersion() { return ReadTermsValue(MIString("Terms"), MIString("Version")); }
MIString CMirelConfiguration::GetPrevMcc() { return ReadTermsValue(MIString("Country"), MIString("mcc")); }
MIString CMirelConfiguration::GetPrevMnc() { return ReadTermsValue(MIString("Country"), MIString("mnc")); }
MIString CMirelConfiguration::GetPrevCsc() { return ReadTermsValue(MIString("Country"), MIString("csc")); }
