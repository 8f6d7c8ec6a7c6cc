#include "transport/LoginInfo.h"

namespace {
// The text before the first ";", or false when there is none.
bool NamePart(const IMString& cookie, IMString& out)
{
    int at = -1;
    if (cookie.IsEmpty() || IsFailed(cookie.IndexOf(static_cast<mchar>(';'), 0, at)) || at < 0) return false;
    return !IsFailed(cookie.SubString(0, at, out));
}
}  // namespace

IMString LoginInfo::CookieHeader(const IMString& yCookie, const IMString& tCookie)
{
    IMString y, t;
    if (!NamePart(yCookie, y) || !NamePart(tCookie, t)) return IMString();
    y.Append(static_cast<mchar>(';'));
    y.Append(t);
    return y;
}
