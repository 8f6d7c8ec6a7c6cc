#include "runtime/IMSystemTime.h"

#include "Qel/Base/Utility/UrlEncoder.h"

result IMSystemTime::GetCurrentTime(Qel::System::TimeMode mode, IMDateTime& out)
{
    Qel::Base::DateTime now;
    result r = Qel::System::SystemTime::GetCurrentTime(mode, now);
    if (!IsFailed(r)) out = IMDateTime(now);
    return r;
}

result IMSystemTime::GetCurrentTime(IMDateTime& out)
{
    Qel::Base::DateTime now;
    result r = Qel::System::SystemTime::GetCurrentTime(now);
    if (!IsFailed(r)) out = IMDateTime(now);
    return r;
}

result IMSystemTime::GetTicks(long long& ticks)
{
    long long now = 0;
    result r = Qel::System::SystemTime::GetTicks(now);
    if (!IsFailed(r)) ticks = now;
    return r;
}

long long IMSystemTime::Ticks()
{
    long long ticks = 0;
    GetTicks(ticks);
    return ticks;
}

result IMUrlEncode::Encode(IMString& text, IMString& encoding, IMString& out)
{
    // The platform encoder keeps only letters, digits and "-._~" and writes
    // a blank as "+", which the services read back unchanged.
    Qel::Base::String encoded;
    result r = Qel::Base::Utility::UrlEncoder::Encode(text, encoding, encoded);
    if (!IsFailed(r)) out = IMString(encoded);
    return r;
}
