// The recorded vibrator.

#include "Qel/System/Vibrator.h"

#include <mutex>

namespace Qel { namespace System {

namespace {

std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}
std::vector<Vibrator::Record>& Records() {
    static std::vector<Vibrator::Record> records;
    return records;
}

}  // namespace

result Vibrator::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

result Vibrator::Start(long milliseconds, int level) {
    if (!constructed_) return E_INVALID_STATE;
    if (milliseconds <= 0 || level < 0 || level > 100) return E_INVALID_ARG;
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().push_back({milliseconds, level});
    return E_SUCCESS;
}

result Vibrator::Stop() { return constructed_ ? E_SUCCESS : E_INVALID_STATE; }

std::vector<Vibrator::Record> Vibrator::GetRecords() {
    std::lock_guard<std::mutex> guard(RecordLock());
    return Records();
}

void Vibrator::ClearRecords() {
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().clear();
}

}}  // namespace Qel::System
