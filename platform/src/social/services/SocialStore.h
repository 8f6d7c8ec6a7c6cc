#pragma once
// Internal: the social fixture file "<host root>/social.json", read and
// changed under one lock, and the salted password hash of its accounts.

#include <functional>
#include <string>

#include "Qel/Base/Result.h"
#include "social/services/SocialFixtureData.h"

namespace Qel { namespace Social { namespace Services {

// The fixture; a missing file is an empty fixture. E_INVALID_STATE without
// a host root, E_IO when the file cannot be read or is damaged.
result ReadFixture(SocialFixtureData& data);
// Reads the fixture, lets change() edit it and, when change() succeeds,
// writes it back whole (temporary file, rename, mode 0600). A damaged file
// is never written over. Returns the read or write failure or change()'s
// result.
result UpdateFixture(const std::function<result(SocialFixtureData&)>& change);

// Lowercase hex PBKDF2-HMAC-SHA256 of password under the hex salt (empty
// on failure), and the check of a password against a stored account.
std::string HashPassword(const std::string& password, const std::string& saltHex, int iterations);
bool CheckPassword(const FixtureSnsAccount& account, const std::string& password);

// Registers the "social" control-channel command (once).
void RegisterSocialCommand();

}}}  // namespace Qel::Social::Services
