#pragma once
// The phone's download screen: how many widgets and applications can still
// be installed. Two-phase: construct, then Construct(listener). Main thread.
//
// Host side: the counts come from "<host root>/downloadui.txt" with the
// lines "widgets=<n>" and "icons=<n>" (0 when missing); a test may set them
// with SetAvailableCounts. No state change is ever requested.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace App {

class IDownloadUIEventListener;

class DownloadUIManager : public Base::Object {
public:
    DownloadUIManager();
    ~DownloadUIManager() override;

    result Construct(IDownloadUIEventListener& listener);
    // -1 with E_INVALID_STATE before Construct.
    int GetAvailableWidgetCount() const;
    int GetAvailableIconCount() const;

    // ---- Host side: overrides the file until reset with (-1, -1).
    static void SetAvailableCounts(int widgets, int icons);

private:
    int ReadCount(const char* key) const;

    IDownloadUIEventListener* listener_ = nullptr;
};

}}  // namespace Qel::App
