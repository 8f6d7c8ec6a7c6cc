#pragma once
// The social fixture: what this host's social services know, in
// "<host root>/social.json" (mode 0600). It names the user ("me"), the
// users of the service with their profiles, the user's buddies, sent and
// received friend requests and received responses, the profile exposure
// level, and per social network the one account LogIn accepts (login, a
// random salt and the PBKDF2-HMAC-SHA256 hash of the password, never the
// password itself) with that account's friends. The format:
//
//   {"me": "u1", "exposureLevel": 2,
//    "users": [{"id": "u1", "app": true,
//               "basic": {"0": "Ann Lee", "7": "http://..."},
//               "personal": {...}, "social": {...}, "custom": {...},
//               "emails": ["ann@example.com"],
//               "phones": [{"type": 2, "number": "+1 555 0100"}]}],
//    "buddies": ["u2"], "sentRequests": ["u3"],
//    "receivedRequests": ["u4"], "receivedResponses": ["u5"],
//    "sns": {"facebook": {"login": "ann@example.com", "salt": "<hex>",
//                         "hash": "<hex>", "iterations": 10000,
//                         "friends": [{"id": "f1", "name": "Bo",
//                                      "pictures": ["http://..."],
//                                      "emails": ["bo@example.com"],
//                                      "phones": ["+1 555 0101"]}]}}}
//
// Property maps hold profile property numbers (0..31) as keys. A missing
// file is an empty fixture; a file that cannot be read (bad JSON, a value
// of the wrong type, more than the limits of SocialFixtureData.h) makes
// every request answer E_IO and is never written over. Changes are written
// whole to a temporary file and renamed over the old one. A person edits
// it by hand, or through the control channel's "social" commands (see
// docs/device.md); tests use the functions below. Safe from any thread.

#include <string>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Social { namespace Services {

class SocialFixture {
public:
    // The user's own id (created as a user when missing).
    static result SetMe(const std::string& userId);
    // Adds a user or renames one; appUser tells whether the user uses the application.
    static result AddUser(const std::string& userId, const std::string& name, bool appUser = true);
    // A profile text of a user (kind: one ProfileType bit other than contact).
    static result SetProfileValue(const std::string& userId, int kind, int property, const std::string& value);
    // Adds an e-mail address or a phone number (type as PhoneNumberType) to a user's contact profile.
    static result AddEmail(const std::string& userId, const std::string& email);
    static result AddPhoneNumber(const std::string& userId, int type, const std::string& number);
    // The user's lists; each user must exist.
    static result AddBuddy(const std::string& userId);
    static result AddSentRequest(const std::string& receiverId);
    static result AddReceivedRequest(const std::string& requesterId);
    static result AddReceivedResponse(const std::string& responderId);
    // The social-network account LogIn accepts (the password is hashed with a new salt).
    static result SetSnsAccount(const std::string& provider, const std::string& login, const std::string& password);
    // A friend of that account; an empty list argument leaves the list out.
    static result AddSnsFriend(const std::string& provider, const std::string& friendId, const std::string& name,
                               const std::vector<std::string>& emails, const std::vector<std::string>& phones,
                               const std::string& pictureUrl);

    // Reads back what the fixture holds (empty on a read failure).
    static std::vector<std::string> GetBuddies();
    static std::vector<std::string> GetSentRequests();
    static std::vector<std::string> GetReceivedRequests();
    static std::vector<std::string> GetReceivedResponses();
    static int GetExposureLevel();

    // Runs one "social" control-channel command (the words after "social")
    // and returns its reply line.
    static std::string RunCommand(const std::vector<std::string>& args);
};

}}}  // namespace Qel::Social::Services
