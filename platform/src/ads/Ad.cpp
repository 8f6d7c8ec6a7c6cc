// The banner placeholder and its scripted answers.

#include "Qel/Ads/Controls/Ad.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ads { namespace Controls {

namespace {

// Stands in for an ad server: a request takes the oldest scripted answer, or success when none is
// queued, and the outcome reaches the listener later from the event loop. Answers come from
// AdHost::QueueAnswer, which the "ad" control command also calls. One process-wide state, shared
// by all ads and guarded by its mutex, holds the answers, the request log and the id counter.
// Construct must succeed before RequestAd is accepted.
struct AdState {
    std::mutex lock;
    std::deque<result> answers;
    std::vector<AdHost::Request> requests;
    Base::RequestId nextId = 1;
};

// Built on first use, so code running during static initialization can already reach it.
AdState& State() {
    static AdState state;
    return state;
}

std::string AdCommand(const std::vector<std::string>& args) {
    const char* usage = "error usage: ad next ok|fail <result>";
    if (args.size() == 2 && args[0] == "next" && args[1] == "ok") {
        AdHost::QueueAnswer(E_SUCCESS);
        return "ok";
    }
    if (args.size() == 3 && args[0] == "next" && args[1] == "fail") {
        char* end = nullptr;
        unsigned long code = std::strtoul(args[2].c_str(), &end, 0);
        // Base 0 accepts decimal, hex and octal: "0x10" gives 16 and "010" gives 8. Trailing
        // characters, as in "12x", leave end short of the terminator and are refused.
        if (args[2].empty() || *end != '\0' || code == 0 || code > 0xFFFFFFFFul) return usage;
        AdHost::QueueAnswer(static_cast<result>(code));
        return "ok";
    }
    return usage;
}

const bool registered = [] {
    Host::ControlChannel::Register("ad", AdCommand);
    return true;
}();

Base::String CodeText(result r) {
    if (r == E_SUCCESS) return Base::String();
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(r));
    return Base::String(text);
}

}  // namespace

Ad::~Ad() = default;

result Ad::Construct(const Graphics::Rectangle& rect, const Base::String& inventoryId, IAdListener* listener) {
    if (constructed_) return E_INVALID_STATE;
    if (rect.width <= 0 || rect.height <= 0 || inventoryId.IsEmpty()) return E_INVALID_ARG;
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    inventoryId_ = inventoryId;
    listener_ = listener;
    // Set last, so a call that failed earlier can be repeated.
    constructed_ = true;
    return E_SUCCESS;
}

result Ad::SetKeywords(const Base::Collection::IList* keywords) {
    // Words are gathered in a local copy, so a refused list leaves the previous keywords in force;
    // a null list clears them. A null or non-string element fails the cast and refuses the whole
    // list.
    std::vector<Base::String> words;
    if (keywords != nullptr) {
        if (keywords->GetCount() > MAX_AD_KEYWORDS) return E_INVALID_ARG;
        for (int i = 0; i < keywords->GetCount(); ++i) {
            const auto* word = dynamic_cast<const Base::String*>(keywords->GetAt(i));
            if (word == nullptr || word->GetLength() > MAX_AD_KEYWORD_LENGTH) return E_INVALID_ARG;
            words.push_back(*word);
        }
    }
    keywords_ = words;
    return E_SUCCESS;
}

result Ad::RequestAd(Base::RequestId& reqId) {
    if (!constructed_) return E_INVALID_STATE;
    AdState& state = State();
    result answer = E_SUCCESS;
    Base::RequestId id;
    {
        // One lock spans taking the answer, logging the request and drawing the id, so concurrent
        // requests cannot share an answer or an id.
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.answers.empty()) {
            answer = state.answers.front();
            state.answers.pop_front();
        }
        AdHost::Request record;
        record.inventoryId = inventoryId_.ToUtf8();
        for (const Base::String& word : keywords_) record.keywords.push_back(word.ToUtf8());
        state.requests.push_back(record);
        id = state.nextId++;
    }
    auto token = GetLifeToken();
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr || !loop->Post([this, token, id, answer] {
            // The life token is tested before any member is touched, because the ad may be gone
            // when the loop runs this. The listener call comes last, with no use of the ad after
            // it.
            if (!*token) return;
            if (answer == E_SUCCESS) {
                ++received_;
                RequestRedraw(false);
            }
            if (listener_ != nullptr)
                listener_->OnAdReceived(id, *this, answer, CodeText(answer),
                                        answer == E_SUCCESS ? Base::String() : Base::String(GetErrorMessage(answer)));
        }))
        return E_INVALID_STATE;
    // Written only once the post has succeeded; on failure the caller's variable is unchanged.
    reqId = id;
    return E_SUCCESS;
}

// Counts successful answers only: "Ad 0" at first, still "Ad 0" after a failure, "Ad 1" after the
// first success.
Base::String Ad::GetDisplayText() const {
    return Base::String(("Ad " + std::to_string(received_)).c_str());
}

void Ad::PaintSelf(Ui::UiPainter& painter, const Graphics::Rectangle& screen) {
    painter.Fill(screen, Graphics::Color(0x30, 0x30, 0x38));
    painter.Outline(screen, Graphics::Color(0x70, 0x70, 0x80), 1);
    painter.Text(screen, GetDisplayText(), 28, Graphics::Color(0xE0, 0xE0, 0xE8), Ui::ALIGNMENT_CENTER,
                 Ui::ALIGNMENT_MIDDLE, true);
}

void AdHost::QueueAnswer(result r) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().answers.push_back(r);
}

std::vector<AdHost::Request> AdHost::GetRequests() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().requests;
}

// The id counter keeps running, so later ids differ from those already handed out. Answers already
// posted to the loop are still delivered.
void AdHost::Reset() {
    std::lock_guard<std::mutex> guard(State().lock);
    State().answers.clear();
    State().requests.clear();
}

}}}  // namespace Qel::Ads::Controls
