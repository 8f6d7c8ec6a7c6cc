#pragma once
// An advertising banner. This host has no ad service: the banner is a
// placeholder that shows "Ad" with the number of ads received, and each
// RequestAd is answered a moment later on the calling thread's loop as scripted by
// AdHost (or "ad next ok|fail <result>" on the control channel): success
// unless a failure was queued. The inventory id and the keywords (at most
// 20, each at most 100 characters) are kept; every request is recorded
// for tests. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Ads/Controls/IAdListener.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ads { namespace Controls {

constexpr int MAX_AD_KEYWORDS = 20;
constexpr int MAX_AD_KEYWORD_LENGTH = 100;

class Ad : public Ui::Control {
public:
    Ad() = default;
    ~Ad() override;

    // E_INVALID_ARG for an empty rectangle or inventory id.
    result Construct(const Graphics::Rectangle& rect, const Base::String& inventoryId, IAdListener* listener);
    // The list holds Strings and stays the caller's; null clears them.
    // E_INVALID_ARG (keywords unchanged) for other elements or over the limits.
    result SetKeywords(const Base::Collection::IList* keywords);
    const std::vector<Base::String>& GetKeywords() const { return keywords_; }
    const Base::String& GetInventoryId() const { return inventoryId_; }
    // E_INVALID_STATE before Construct.
    result RequestAd(Base::RequestId& reqId);
    int GetReceivedCount() const { return received_; }

    const char* GetTypeName() const override { return "Ad"; }
    Base::String GetDisplayText() const override;

protected:
    void PaintSelf(Ui::UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Base::String inventoryId_;
    IAdListener* listener_ = nullptr;
    std::vector<Base::String> keywords_;
    int received_ = 0;
    bool constructed_ = false;
};

// Host: the scripted answers and the record of requests. Safe from any thread.
class AdHost {
public:
    struct Request {
        std::string inventoryId;
        std::vector<std::string> keywords;
    };
    // Queues the answer of the next request (E_SUCCESS or a failure).
    static void QueueAnswer(result r);
    static std::vector<Request> GetRequests();
    static void Reset();
};

}}}  // namespace Qel::Ads::Controls
