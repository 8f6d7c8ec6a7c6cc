#pragma once
// Signing in again keeps the account's data, another account's sign-in
// empties it: a table of sign-ins on the login form of a whole client (one
// run each, so a restart lies between any two), the stores read with
// sqlite3 before and after each.

#include <functional>
#include <string>
#include <vector>

namespace imtest {

struct Account {
    const char* id;
    const char* password;
    // The contact ids the service lists for it, sorted, comma-separated.
    const char* contacts;
};

struct AccountStoresSetup {
    Account holder;
    Account other;
    // Runs one client run of the build (as imtest::RunClient does).
    std::function<void(const std::function<void()>&)> runClient;
    // A path below the host root to the real one.
    std::function<std::string(const std::string&)> hostPath;
};

// Signs the holder in, stores a conversation and saved conversations (one
// protected) through the models, then runs the table.
void RunAccountStoresTable(const AccountStoresSetup& setup);

}  // namespace imtest
