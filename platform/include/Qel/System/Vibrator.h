#pragma once
// The vibration motor. This host has none: each Start is recorded (duration
// and level), so tests can see what an alert would have done. One thread.

#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace System {

class Vibrator : public Base::Object {
public:
    static constexpr int LEVEL_DEFAULT = 50;   // 0..100

    Vibrator() = default;
    ~Vibrator() override = default;
    result Construct();
    // E_INVALID_ARG for a duration <= 0 or a level outside 0..100;
    // E_INVALID_STATE before Construct.
    result Start(long milliseconds, int level = LEVEL_DEFAULT);
    result Stop();

    struct Record {
        long milliseconds;
        int level;
    };
    // Host: every Start of any vibrator so far, and a way to forget them.
    static std::vector<Record> GetRecords();
    static void ClearRecords();

private:
    bool constructed_ = false;
};

}}  // namespace Qel::System
