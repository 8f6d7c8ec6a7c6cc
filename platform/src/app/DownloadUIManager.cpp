/*
 * Reports the available widget and icon counts, taking a forced value if one is set and otherwise
 * reading downloadui.txt under the host root. The forced values are process-wide, so
 * SetAvailableCounts reaches all managers at once. Construct must come first: without a listener
 * both getters return -1 and set E_INVALID_STATE.
 */
#include "Qel/App/DownloadUIManager.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace App {

namespace {
// -1 means not forced. Zero counts as forced, so it hides whatever the file says.
std::atomic<int> widgetOverride{-1};
std::atomic<int> iconOverride{-1};
}  // namespace

DownloadUIManager::DownloadUIManager() = default;

DownloadUIManager::~DownloadUIManager() = default;

result DownloadUIManager::Construct(IDownloadUIEventListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    return E_SUCCESS;
}

// Opens the file anew at each call, and the first matching line wins: "icons=3" gives 3 for
// "icons". A missing root, file or key gives 0.
int DownloadUIManager::ReadCount(const char* key) const {
    const std::string& root = Host::GetHostRoot();
    if (root.empty()) return 0;
    std::ifstream in(root + "/downloadui.txt");
    std::string line;
    const std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::atoi(line.c_str() + prefix.size());
    }
    return 0;
}

int DownloadUIManager::GetAvailableWidgetCount() const {
    if (listener_ == nullptr) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    int forced = widgetOverride.load();
    return forced >= 0 ? forced : ReadCount("widgets");
}

int DownloadUIManager::GetAvailableIconCount() const {
    if (listener_ == nullptr) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    int forced = iconOverride.load();
    return forced >= 0 ? forced : ReadCount("icons");
}

void DownloadUIManager::SetAvailableCounts(int widgets, int icons) {
    widgetOverride.store(widgets);
    iconOverride.store(icons);
}

}}  // namespace Qel::App
