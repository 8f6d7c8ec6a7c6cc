#pragma once
// Time stamps and the millisecond tick count for the framework and bindings.

#include "Qel/Base/Result.h"
#include "Qel/System/SystemTime.h"
#include "runtime/IMValues.h"

class IMSystemTime {
public:
    IMSystemTime() = delete;
    static result GetCurrentTime(Qel::System::TimeMode mode, IMDateTime& out);
    static result GetCurrentTime(IMDateTime& out);
    static result GetTicks(long long& ticks);
    // The tick count (ms), 0 when the platform cannot tell it.
    static long long Ticks();
};

// URL-encodes query-string values: the text's bytes in the named encoding,
// percent-encoded so that &, =, ?, #, %, + and blanks never pass through.
class IMUrlEncode {
public:
    virtual ~IMUrlEncode() = default;
    static result Encode(IMString& text, IMString& encoding, IMString& out);
};
