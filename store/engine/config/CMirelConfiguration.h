#pragma once
// The store client's settings object: every value kept across runs lives in
// the settings file "/Home/MirelConfig.ini" (one section, keys "MirelC<n>"),
// a second set lives in memory for the current run only, and the device and
// network values collected at start-up are kept here as well. It also owns
// the start-up choice of the settings file (replacement, backup, shipped
// default), the installation of a downloaded settings file and the small
// terms record "/Home/Share/MirelTermsInfo.ini".
//
// Owned by CMirelUtil, which constructs it once per process; everybody else
// reaches it through CMirelUtil::GetInstance()->Config(). Main thread only.
//
// Persistent setters SetX(value, save) write the file first and change the
// member only when the write (and its flush) succeeded, so memory is never
// ahead of the file; getters return copies.

#include <memory>
#include <utility>
#include <vector>

#include "MirelTypes.h"

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io { class Registry; } }

// How the application was started (stored as one byte by the shell).
enum EMirelStartMode {
    MIREL_START_MODE_NORMAL = 0,
    MIREL_START_MODE_WEB_OTA_DOWNLOAD = 1,
};

class CMirelConfiguration : public Qel::Base::Object {
public:
    // Key numbers of the settings file: key "MirelC" + the number.
    enum EMirelUtilConfigParam {
        MIREL_CONFIG_HUB_URL = 0,
        MIREL_CONFIG_STAGING_ENABLE = 1,
        MIREL_CONFIG_IMG_HOST_ADDR = 2,
        MIREL_CONFIG_APP_HOST_ADDR = 3,
        MIREL_CONFIG_DOC_HOST_ADDR = 4,
        MIREL_CONFIG_IMG_FOLDER = 5,
        MIREL_CONFIG_APP_FOLDER = 6,
        MIREL_CONFIG_DOC_FOLDER = 7,
        MIREL_CONFIG_TEMP_FOLDER = 8,
        MIREL_CONFIG_FAKE_IMEI = 9,
        MIREL_CONFIG_FAKE_MCC = 10,
        MIREL_CONFIG_FAKE_MNC = 11,
        MIREL_CONFIG_FAKE_MODEL = 12,
        MIREL_CONFIG_FAKE_CSC = 13,
        MIREL_CONFIG_FAKE_MIREL_VERSION = 14,
        MIREL_CONFIG_FAKE_OPEN_API_VERSION = 15,
        MIREL_CONFIG_CACHED_HOST_ADDR = 16,
        MIREL_CONFIG_LAST_COUNTRY_FREE = 17,
        MIREL_CONFIG_SIZE_LIMITATION = 18,
        MIREL_CONFIG_LAST_BANNER_PRODUCT_ID = 19,
        MIREL_CONFIG_LAST_BANNER_IMG_URL = 20,
        MIREL_CONFIG_LAST_BANNER_TYPE = 21,
        MIREL_CONFIG_LAST_MCC = 22,
        MIREL_CONFIG_LAST_MNC = 23,
        MIREL_CONFIG_LAST_CSC = 24,
        MIREL_CONFIG_DISCLAIMER_VERSION = 25,
        MIREL_CONFIG_AUTO_LOGIN = 26,
        MIREL_CONFIG_MINI_MODE = 27,
        MIREL_CONFIG_PROXY_ADDR = 28,
        MIREL_CONFIG_CACHE_SIZE = 29,
        MIREL_CONFIG_STG_FREE_DOC_ADDR = 30,
        MIREL_CONFIG_STG_UDC_DOC_ADDR = 31,
        MIREL_CONFIG_DEBUG_MODE = 32,
        MIREL_CONFIG_CURRENCY_UNIT_PRECEDING = 33,
        MIREL_CONFIG_LAST_COUNTRY_CODE = 34,
        MIREL_CONFIG_CURRENCY_UNIT_HAS_PENNY = 35,
        MIREL_CONFIG_LAST_BANNER_TITLE = 37,
        MIREL_CONFIG_IS_TRANSFER_MIREL_CONFIG = 38,
        MIREL_CONFIG_FREE_TAB_PRECEDING = 39,
        MIREL_CONFIG_SNS_SERVICE_CAPABILITY = 40,
        MIREL_CONFIG_CURRENCY_UNIT_DIVISION = 41,
        MIREL_CONFIG_DO_NOT_SHOW_NORWEND_APPS_NOTI = 42,
        MIREL_CONFIG_TEST_MODE = 43,
        MIREL_CONFIG_NOTIFICATION_POPUP_SHOW_SET = 44,
        MIREL_CONFIG_MIREL_CONFIG_ID = 45,
        MIREL_CONFIG_FLEXIBLE_TAB = 46,
        MIREL_CONFIG_NORWEND_ACCOUNT_VIEW = 47,
        MIREL_CONFIG_PAYMENT_HOSTS = 48,
    };

    // The settings file's one section, and the name of key number n in it.
    static const char* const SECTION_NAME;
    static MIString KeyName(int key);

    CMirelConfiguration();
    ~CMirelConfiguration() override;
    CMirelConfiguration(const CMirelConfiguration&) = delete;
    CMirelConfiguration& operator=(const CMirelConfiguration&) = delete;

    // Start-up: chooses and repairs the settings file, opens it, loads every
    // key and collects the device values.
    MIResult Construct();
    // Installs the file at path as the working settings file (through a
    // temporary copy and a rename; a failed install keeps the working file).
    MIResult ReplaceMirelConfig(MIString& path);
    // Gives the downloaded settings file at path every key of the shipped
    // file: a key it lacks takes the working file's value. The file must
    // already be a settings file (IsSettingsFile).
    static MIResult CompleteDownloadedFile(const MIString& path);
    // Puts the shipped default file "/Res/MirelConfig.ini" back in place.
    MIResult RevertToDefault();
    // True when the file opens as a settings file: INI format with the
    // section "MirelConfigSection".
    static bool IsSettingsFile(const MIString& path);

    static MIString GetRegistryName();
    MIResult GetFromRegistry(EMirelUtilConfigParam key, MIString& value);
    MIResult SaveToRegistry(EMirelUtilConfigParam key, MIString& value);
    MIResult WriteToRegistry(EMirelUtilConfigParam key, MIString& value);
    // Several values in one write of the file (one sync): all kept, or none.
    MIResult WriteToRegistry(const std::vector<std::pair<EMirelUtilConfigParam, MIString>>& values);
    // Why the last value saved with its setter was not kept (E_SUCCESS when it was).
    MIResult LastSaveResult() const { return lastSave_; }
    MIResult RestoreAll();

    // Device and network values (called once by Construct).
    MIResult InitPhoneInformations();

    // Terms record, a registry file of its own.
    void SetCurrentTermsVersion(MIString version, MIString mcc, MIString mnc, MIString csc);
    MIString GetCurrentTermsVersion();
    MIString GetPrevMcc();
    MIString GetPrevMnc();
    MIString GetPrevCsc();

    // ---- persistent settings ----
    bool SetHubUrl(const MIString& value, bool save);
    MIString GetHubUrl() const { return hubUrl_; }
    bool SetStagingEnable(bool value, bool save);
    bool GetStagingEnable() const { return stagingEnable_; }
    bool SetImgHostAddr(const MIString& value, bool save);
    MIString GetImgHostAddr() const { return imgHostAddr_; }
    bool SetAppHostAddr(const MIString& value, bool save);
    MIString GetAppHostAddr() const { return appHostAddr_; }
    bool SetDocHostAddr(const MIString& value, bool save);
    MIString GetDocHostAddr() const { return docHostAddr_; }
    bool SetImgFolder(const MIString& value, bool save);
    MIString GetImgFolder() const { return imgFolder_; }
    bool SetAppFolder(const MIString& value, bool save);
    MIString GetAppFolder() const { return appFolder_; }
    bool SetDocFolder(const MIString& value, bool save);
    MIString GetDocFolder() const { return docFolder_; }
    bool SetTempFolder(const MIString& value, bool save);
    MIString GetTempFolder() const { return tempFolder_; }
    bool SetFakeImei(const MIString& value, bool save);
    MIString GetFakeImei() const { return fakeImei_; }
    bool SetFakeMcc(const MIString& value, bool save);
    MIString GetFakeMcc() const { return fakeMcc_; }
    bool SetFakeMnc(const MIString& value, bool save);
    MIString GetFakeMnc() const { return fakeMnc_; }
    bool SetFakeModel(const MIString& value, bool save);
    MIString GetFakeModel() const { return fakeModel_; }
    bool SetFakeCsc(const MIString& value, bool save);
    MIString GetFakeCsc() const { return fakeCsc_; }
    bool SetFakeMirelVersion(const MIString& value, bool save);
    MIString GetFakeMirelVersion() const { return fakeMirelVersion_; }
    bool SetFakeOpenApiVersion(const MIString& value, bool save);
    MIString GetFakeOpenApiVersion() const { return fakeOpenApiVersion_; }
    bool SetCachedHostAddr(const MIString& value, bool save);
    MIString GetCachedHostAddr() const { return cachedHostAddr_; }
    bool SetLastCountryFree(bool value, bool save);
    bool GetLastCountryFree() const { return lastCountryFree_; }
    bool SetSizeLimitation(int value, bool save);
    int GetSizeLimitation() const { return sizeLimitation_; }
    bool SetLastBannerProductId(const MIString& value, bool save);
    MIString GetLastBannerProductId() const { return lastBannerProductId_; }
    bool SetLastBannerImgUrl(const MIString& value, bool save);
    MIString GetLastBannerImgUrl() const { return lastBannerImgUrl_; }
    bool SetLastBannerType(const MIString& value, bool save);
    MIString GetLastBannerType() const { return lastBannerType_; }
    bool SetLastMcc(const MIString& value, bool save);
    MIString GetLastMcc() const { return lastMcc_; }
    bool SetLastMnc(const MIString& value, bool save);
    MIString GetLastMnc() const { return lastMnc_; }
    bool SetLastCsc(const MIString& value, bool save);
    MIString GetLastCsc() const { return lastCsc_; }
    bool SetDisclaimerVersion(const MIString& value, bool save);
    MIString GetDisclaimerVersion() const { return disclaimerVersion_; }
    bool SetAutoLogin(bool value, bool save);
    bool GetAutoLogin() const { return autoLogin_; }
    bool SetMiniMode(bool value, bool save);
    bool GetMiniMode() const { return miniMode_; }
    bool SetProxyAddr(const MIString& value, bool save);
    MIString GetProxyAddr() const { return proxyAddr_; }
    bool SetCacheSize(int value, bool save);
    int GetCacheSize() const { return cacheSize_; }
    bool SetStgFreeDocAddr(const MIString& value, bool save);
    MIString GetStgFreeDocAddr() const { return stgFreeDocAddr_; }
    bool SetStgUncDocAddr(const MIString& value, bool save);
    MIString GetStgUdcDocAddr() const { return stgUdcDocAddr_; }
    // Hosts besides the debit-card page's own whose HTTPS pages may report
    // its outcome, separated by ";" (none by default).
    bool SetPaymentHosts(const MIString& value, bool save);
    MIString GetPaymentHosts() const { return paymentHosts_; }
    bool SetMirelDebugMode(int value, bool save);
    int GetMirelDebugMode() const { return debugMode_; }
    bool SetCurrencyUnitPreceding(bool value, bool save);
    bool GetCurrencyUnitPreceding() const { return currencyUnitPreceding_; }
    bool SetLastCountryCode(const MIString& value, bool save);
    MIString GetLastCountryCode() const { return lastCountryCode_; }
    bool SetCurrencyUnitHasPenny(bool value, bool save);
    bool GetCurrencyUnitHasPenny() const { return currencyUnitHasPenny_; }
    bool SetLastBannerTitle(const MIString& value, bool save);
    MIString GetLastBannerTitle() const { return lastBannerTitle_; }
    // The four fields of the banner chosen, stored together (one write of
    // the file where the four setters make four).
    bool SetLastBanner(const MIString& productId, const MIString& imgUrl, const MIString& type, const MIString& title,
                       bool save);
    bool SetIsTransferMirelConfig(bool value, bool save);
    bool GetIsTransferMirelConfig() const { return isTransferMirelConfig_; }
    bool SetFreeTabPreceding(bool value, bool save);
    bool GetFreeTabPreceding() const { return freeTabPreceding_; }
    // The mask and its three flags: Twitter bit 2, Facebook bit 1, YouTube bit 0.
    bool SetSnsServiceCapability(int value, bool save);
    int GetSnsServiceCapability() const { return snsServiceCapability_; }
    bool GetTwitterEnabled() const { return twitterEnabled_; }
    bool GetFacebookEnabled() const { return facebookEnabled_; }
    bool GetYouTubeEnabled() const { return youTubeEnabled_; }
    bool SetCurrencyUnitDivision(bool value, bool save);
    bool GetCurrencyUnitDivision() const { return currencyUnitDivision_; }
    bool SetDoNotShowNorwendAppsNoti(bool value, bool save);
    bool GetDoNotShowNorwendAppsNoti() const { return doNotShowNorwendAppsNoti_; }
    bool SetMirelTestMode(int value, bool save);
    int GetMirelTestMode() const { return testMode_; }
    bool SetNotificationPopupShowSet(const MIString& value, bool save);
    MIString GetNotificationPopupShowSet() const { return notificationPopupShowSet_; }
    bool SetMirelConfigId(const MIString& value, bool save);
    MIString GetMirelConfigId() const { return mirelConfigId_; }
    bool SetFlexibleTab(const MIString& value, bool save);
    MIString GetFlexibleTab() const { return flexibleTab_; }
    bool SetNorwendAccountView(bool value, bool save);
    bool GetNorwendAccountView() const { return norwendAccountView_; }

    // ---- settings of this run only ----
    bool SetHostAddr(const MIString& value) { hostAddr_ = value; return true; }
    MIString GetHostAddr() const { return hostAddr_; }
    bool SetLoggedIn(bool value) { loggedIn_ = value; return true; }
    bool GetLoggedIn() const { return loggedIn_; }
    bool SetCorvaneMode(bool value) { corvaneMode_ = value; return true; }
    bool GetCorvaneMode() const { return corvaneMode_; }
    bool SetUserId(const MIString& value) { userId_ = value; return true; }
    MIString GetUserId() const { return userId_; }
    bool SetLoginConfirmed(bool value) { loginConfirmed_ = value; return true; }
    bool GetLoginConfirmed() const { return loginConfirmed_; }
    bool SetFreeStore(bool value) { freeStore_ = value; return true; }
    bool GetFreeStore() const { return freeStore_; }
    bool SetInitialAppId(const MIString& value) { initialAppId_ = value; return true; }
    MIString GetInitialAppId() const { return initialAppId_; }
    bool SetInitialCategoryId(const MIString& value) { initialCategoryId_ = value; return true; }
    MIString GetInitialCategoryId() const { return initialCategoryId_; }
    bool SetInitialProductSetId(const MIString& value) { initialProductSetId_ = value; return true; }
    MIString GetInitialProductSetId() const { return initialProductSetId_; }
    bool SetBadgeIsUpdated(bool value) { badgeIsUpdated_ = value; return true; }
    bool GetBadgeIsUpdated() const { return badgeIsUpdated_; }
    bool SetNetConnectionType(int value) { netConnectionType_ = value; return true; }
    int GetNetConnectionType() const { return netConnectionType_; }
    bool SetUsingWifi(bool value) { usingWifi_ = value; return true; }
    bool GetUsingWifi() const { return usingWifi_; }
    bool SetPredeployEnable(bool value) { predeployEnable_ = value; return true; }
    bool GetPredeployEnable() const { return predeployEnable_; }
    bool SetUsingR2LLanguage(bool value) { usingR2LLanguage_ = value; return true; }
    bool GetUsingR2LLanguage() const { return usingR2LLanguage_; }
    bool SetRetainCache(bool value) { retainCache_ = value; return true; }
    bool GetRetainCache() const { return retainCache_; }
    bool SetCreditCardInfoNeeded(bool value) { creditCardInfoNeeded_ = value; return true; }
    bool GetCreditCardInfoNeeded() const { return creditCardInfoNeeded_; }
    bool SetRealAge(int value) { realAge_ = value; return true; }
    int GetRealAge() const { return realAge_; }
    bool SetNameAuth(bool value) { nameAuth_ = value; return true; }
    bool GetNameAuth() const { return nameAuth_; }
    void SetMinPrice(double value) { minPrice_ = value; }
    double GetMinPrice() const { return minPrice_; }
    bool SetSmartEnable(bool value) { smartEnable_ = value; return true; }
    bool GetSmartEnable() const { return smartEnable_; }
    bool SetGender(int value) { gender_ = value; return true; }
    int GetGender() const { return gender_; }
    bool SetAddMobEnable(bool value) { addMobEnable_ = value; return true; }
    bool GetAddMobEnable() const { return addMobEnable_; }
    bool SetLastLoginId(const MIString& value) { lastLoginId_ = value; return true; }
    MIString GetLastLoginId() const { return lastLoginId_; }
    void SetAdPrefEnableSelected(bool value) { adPrefEnableSelected_ = value; }
    bool GetAdPrefEnableSelected() const { return adPrefEnableSelected_; }
    bool SetIranDebitUrl(const MIString& value) { iranDebitUrl_ = value; return true; }
    MIString GetIranDebitUrl() const { return iranDebitUrl_; }
    void SetWebOTADownloadEnabled(bool value) { webOtaDownloadEnabled_ = value; }
    bool GetWebOTADownloadEnabled() const { return webOtaDownloadEnabled_; }
    void SetStartupMode(EMirelStartMode value) { startupMode_ = value; }
    EMirelStartMode GetStartupMode() const { return startupMode_; }

    // ---- device and network values ----
    // The five below prefer a fake value of 2 or more characters.
    MIString GetImei() const;
    MIString GetModel() const;
    MIString GetMcc() const;
    MIString GetMnc() const;
    MIString GetCsc() const;
    MIString GetMirelVersion() const { return mirelVersion_; }
    MIString GetOpenApiVersion() const { return openApiVersion_; }
    MIString GetMsisdn() const { return msisdn_; }
    MIString GetOperatorName() const { return operatorName_; }
    MIString GetImsi() const { return imsi_; }
    MIString GetRealMcc() const { return realMcc_; }
    MIString GetRealMnc() const { return realMnc_; }
    int GetStoreClientType() const { return storeClientType_; }
    bool GetIs3GNetwork() const { return is3GNetwork_; }
    bool GetRevertedToDefault() const { return revertedToDefault_; }
    bool SetMcc(const MIString& value) { mcc_ = value; return true; }
    bool SetMnc(const MIString& value) { mnc_ = value; return true; }
    bool SetCsc(const MIString& value) { csc_ = value; return true; }
    bool SetImsi(const MIString& value) { imsi_ = value; return true; }
    bool SetOpenApiVersion(const MIString& value) { openApiVersion_ = value; return true; }

private:
    bool SaveText(EMirelUtilConfigParam key, const MIString& value, bool save, MIString& member);
    bool SaveInt(EMirelUtilConfigParam key, int value, bool save, int& member);
    bool SaveFlag(EMirelUtilConfigParam key, bool value, bool save, bool& member);
    void RestoreInt(EMirelUtilConfigParam key, int& member);
    void RestoreFlag(EMirelUtilConfigParam key, bool& member);
    void ApplySnsCapability(int mask);
    MIResult OpenRegistry();
    void CloseRegistry();
    void PrepareSettingsFile();
    void TakeReplacementFile();
    void RestoreBackupFile();
    void ReadSimValues();
    MIResult ReadFirmwareVersion();
    void ReadNetworkType();
    void ReadLanguage();
    void ApplyFakeValues();
    void DeriveKoreanOperator();
    MIString ReadTermsValue(const MIString& section, const MIString& key);

    std::unique_ptr<Qel::Io::Registry> registry_;
    bool registryOpen_ = false;
    MIResult lastSave_ = E_SUCCESS;

    // persistent
    MIString hubUrl_, imgHostAddr_, appHostAddr_, docHostAddr_;
    MIString imgFolder_, appFolder_, docFolder_, tempFolder_;
    MIString fakeImei_, fakeMcc_, fakeMnc_, fakeModel_, fakeCsc_, fakeMirelVersion_, fakeOpenApiVersion_;
    MIString cachedHostAddr_, lastBannerProductId_, lastBannerImgUrl_, lastBannerType_, lastBannerTitle_;
    MIString lastMcc_, lastMnc_, lastCsc_, disclaimerVersion_, proxyAddr_;
    MIString stgFreeDocAddr_, stgUdcDocAddr_, lastCountryCode_;
    MIString paymentHosts_;
    MIString notificationPopupShowSet_, mirelConfigId_, flexibleTab_;
    bool stagingEnable_ = false, lastCountryFree_ = false, autoLogin_ = false, miniMode_ = false;
    bool currencyUnitPreceding_ = true, currencyUnitHasPenny_ = false, isTransferMirelConfig_ = false;
    bool freeTabPreceding_ = false, currencyUnitDivision_ = false, doNotShowNorwendAppsNoti_ = false;
    bool norwendAccountView_ = false;
    bool twitterEnabled_ = true, facebookEnabled_ = true, youTubeEnabled_ = true;
    int sizeLimitation_ = 0, cacheSize_ = 0, debugMode_ = 0, snsServiceCapability_ = 0, testMode_ = 0;

    // this run only
    MIString hostAddr_, userId_, initialAppId_, initialCategoryId_, initialProductSetId_;
    MIString lastLoginId_, iranDebitUrl_;
    bool loggedIn_ = false, corvaneMode_ = false, loginConfirmed_ = false, freeStore_ = false;
    bool badgeIsUpdated_ = false, usingWifi_ = false, predeployEnable_ = false, usingR2LLanguage_ = false;
    bool retainCache_ = false, creditCardInfoNeeded_ = false, nameAuth_ = false, smartEnable_ = false;
    bool addMobEnable_ = false, adPrefEnableSelected_ = true, webOtaDownloadEnabled_ = true;
    int netConnectionType_ = 1, realAge_ = -1, gender_ = 2;
    double minPrice_ = 0.0;
    EMirelStartMode startupMode_ = MIREL_START_MODE_NORMAL;

    // device and network
    MIString mcc_, mnc_, csc_, imsi_, imei_, model_, msisdn_, operatorName_;
    MIString mirelVersion_, openApiVersion_, realMcc_, realMnc_;
    int storeClientType_ = 0;
    bool is3GNetwork_ = false;
    MIString networkType_;   // as the phone named it, for the start's log
    bool revertedToDefault_ = false;
};
