#pragma once
// How long each exchange waits for its peer before it gives up: the idle
// time of its HTTP session (no byte for that long ends the try). The waits
// a person watches end within about half a minute in all, retries included,
// rather than after the host's minute a try.

#include "Qel/Net/NetConnectionHost.h"

namespace Waits {

// A share, a sync message, a friend recommendation: one try.
constexpr long kServiceMs = 30000;
// The notification setting sent to the service, tried twice.
constexpr long kNotificationMs = 15000;
// One announced content fetched: a silent fetch holds the next ones only
// this long (one retrieval runs at a time).
constexpr long kRetrievalMs = 15000;
// A fetch that got no answer goes again at the next announcement, or after
// this delay, doubled after each such fetch up to the longest; an answer
// starts it over.
constexpr int kRetrievalRetryFirstS = 20;
constexpr int kRetrievalRetryLongestS = 320;
// The notification setting the service was not given (both tries failed):
// sent again at the service's next answer to another request, or else
// after this delay, doubled after each such failure up to the longest.
constexpr int kRegistrationRetryFirstS = 20;
constexpr int kRegistrationRetryLongestS = 320;
// A picture, a thumbnail or a map: three tries when the host is silent
// after it took the request, one when the link never opens.
constexpr long kPictureMs = 10000;
// A picture whose host gave no answer is asked again after this delay,
// doubled after each such try up to the longest; the host's answer to any
// picture starts it over and brings the host's missed pictures at once.
constexpr int kPictureRetryFirstS = 20;
constexpr int kPictureRetryLongestS = 320;
// The platform's push registration (or unregistration): one it took and
// never answered counts as refused after this long (a registration is
// asked again on the back-off above).
constexpr int kPushRegistrationS = 30;
// The URL viewer's page: given up once it made no progress for this long.
constexpr long kPageMs = 30000;

// The idle time a session is given for a wait: the wait's own, or the
// host's when that is shorter still.
inline long Idle(long waitMs)
{
    const long host = Qel::Net::NetConnectionHost::GetHttpIdleTimeout();
    return host > 0 && host < waitMs ? host : waitMs;
}

}  // namespace Waits
