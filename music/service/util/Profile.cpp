/*
 * Measures the time between BeginSession and EndSession and keeps the sum, the extremes and the
 * count in each profile. The constructor appends the new profile to a chain whose newest member is
 * ms_pPrevProfile, and OutputAll walks that chain forward.
 */
#include "util/Profile.h"

#include <cstring>
#include <limits>

#include "Qel/System/SystemTime.h"

namespace Util {

namespace {

long long NowTicks() {
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    return ticks;
}

}  // namespace

// Constant initialisation makes this null before the constructor of ms_RootProfile reads it.
Profile* Profile::ms_pPrevProfile = nullptr;
Profile Profile::ms_RootProfile("Root");

// The minimum starts at the largest value so that the first ended session replaces it.
Profile::Profile(const char* name) : minimum_(std::numeric_limits<long long>::max()) {
    std::strncpy(name_, name ? name : "No name !!", sizeof(name_) - 1);
    name_[sizeof(name_) - 1] = '\0';
    prev_ = ms_pPrevProfile;
    if (prev_) prev_->next_ = this;
    ms_pPrevProfile = this;
}

Profile::~Profile() = default;

// A start_ of 0 means that no session runs. A call during a session keeps the first start but
// still raises count_.
void Profile::BeginSession() {
    ++count_;
    if (start_ == 0) start_ = NowTicks();
}

void Profile::EndSession() {
    if (start_ == 0) return;
    long long elapsed = NowTicks() - start_;
    total_ += elapsed;
    if (elapsed > maximum_) maximum_ = elapsed;
    if (elapsed < minimum_) minimum_ = elapsed;
    start_ = 0;
}

void Profile::Reset() {
    start_ = 0;
    total_ = 0;
    maximum_ = 0;
    minimum_ = std::numeric_limits<long long>::max();
    count_ = 0;
}

void Profile::ResetAll() {
    Reset();
    if (next_) next_->Reset();
}

void Profile::Output() {}

void Profile::OutputAll() {
    static bool skipFirst = true;
    for (Profile* p = this; p; p = p->next_) {
        if (skipFirst) {
            skipFirst = false;
            continue;
        }
        p->Output();
    }
}

// A total of 3000 ms over 2 begun sessions gives 3000 / 1000 / 2 = 1.5.
float Profile::GetAverageTime() const {
    if (count_ == 0) return 0;
    return static_cast<float>(total_) / 1000.0f / count_;
}

}  // namespace Util
