/*
 * Brings the store's services up in one call and takes them down in another. Start creates the
 * singletons, loads the service and basket files into the data manager, configures the request
 * manager, and then decides from the SIM's country code whether the store may run. The reason for
 * a refusal is kept as a string-table key, which GetExitMessageKey hands out afterwards. A refusal
 * leaves the created services alive, so the exit text can still be looked up and Stop still has
 * them to destroy.
 */
#include "app/SonaraServices.h"

#include "Qel/System/RuntimeInfo.h"
#include "data/DataManager.h"
#include "download/DBManager.h"
#include "download/FileDownloader.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilFile.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "Sonara", __VA_ARGS__)

namespace {

// The key lives in a function-local static, so it is built on first use and does not depend on the
// initialisation order of other globals.
String& ExitMessageKey() {
    static String key;
    return key;
}

}  // namespace

bool SonaraServices::Start(const String& searchText) {
    ExitMessageKey() = String();
    // A level of -1 means not yet set. A failed read falls back to 0, so the setting is queried
    // once and a level set earlier is kept.
    if (g_iSystemDebugLevel == -1) {
        int level = 0;
        if (Qel::System::RuntimeInfo::GetValue(String(u"LevelofDebugging4Qel"), level) != E_SUCCESS) level = 0;
        g_iSystemDebugLevel = level;
    }
    StringTable::Create();
    ResManager::Create();
    DataManager::Create();
    DBManager::Create();
    DataManager& data = *DataManager::ms_this;
    data.LoadServiceData(String(u"/Home/service.xml"));
    data.LoadBasket(String(u"/Home/basket.xml"));
    if (RequestManager::Create()) ConfigureRequests(*RequestManager::ms_this);
    FileDownloader::Create();
    ResManager::ms_this->Load(RES_GROUP_ALL);

    int mcc = Util::GetMccFromSIM();
    if (mcc == -1) {
        LOG(LOG_TYPE_INFO, "No sim card !!");
        ExitMessageKey() = String(u"STR_NO_SIM_CARD_MSG");
        return false;
    }
    if (!data.IsServiceAvailable(mcc)) {
        LOG(LOG_TYPE_INFO, "Sonara service is not available (MCC : %d)", mcc);
        ExitMessageKey() = String(u"STR_SONARA_NOT_SUPPORTED");
        return false;
    }
    data.SetCountryCode(data.GetCountryCode(mcc));
    data.SetHelpUrl(data.GetHelpUrl(mcc));
    // Without a search text, the data manager's search text and type are left untouched.
    if (!searchText.IsEmpty()) {
        data.SetSearchText(searchText);
        data.SetSearchType(2);
    }
    return true;
}

void SonaraServices::ConfigureRequests(RequestManager& m) {
    for (RequestType t : {REQUEST_TYPE_TOP_ALBUM, REQUEST_TYPE_TOP_TRACK, REQUEST_TYPE_NEW_RELEASE}) m.SetCacheOn(t, true);
    m.SetCacheDir(REQUEST_TYPE_IMAGE, String(u"/Home/Share/cache/image"));
    for (int t : {1, 2, 4, 5, 7, 8, 10}) m.SetImageCacheDir(ImageType(t), String(u"/Home/Share/cache/image/small_album"));
    for (int t : {3, 6, 9, 11, 12}) m.SetImageCacheDir(ImageType(t), String(u"/Home/Share/cache/image/big_album"));
    m.AllocateRequestQueue(REQUEST_TYPE_FILE_DOWNLOAD, 1);
    for (RequestType t : {REQUEST_TYPE_FILE_DOWNLOAD, REQUEST_TYPE_TRACK2, REQUEST_TYPE_PREVIEW,
                          REQUEST_TYPE_PREVIEW_DOWNLOAD})
        m.SetGlobalRequest(t, true);
}

const String& SonaraServices::GetExitMessageKey() { return ExitMessageKey(); }

void SonaraServices::Stop() {
    Util::ManageFolder(String(u"/Home/Share/cache/data"), 100, 0);
    Util::ManageFolder(String(u"/Home/Share/cache/image/big_album"), 30, 0);
    Util::ManageFolder(String(u"/Home/Share/cache/image/small_album"), 100, 0);
    // The downloader goes first and the string table last.
    FileDownloader::Destroy();
    DataManager::Destroy();
    DBManager::Destroy();
    RequestManager::Destroy();
    ResManager::Destroy();
    StringTable::Destroy();
}
