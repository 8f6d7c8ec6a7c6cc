#pragma once
// The device profile: what a handset would know about itself (IMEI, model,
// SIM, platform account, settings, battery, screen, network status), kept on
// this host in one INI file "<host root>/device-profile.ini". The file is
// written with defaults on first use, may be edited by hand (Reload, or the
// "profile reload" control command, picks the edit up), and is changed in
// process by tests with Set. Keys are "section.key" ("sim.mcc",
// "settings.Language"); docs/device.md lists them with their defaults.
//
// Every change reaches the observers: each runs on the loop of the thread
// that added it (at once when that thread has no loop). The System,
// Telephony and Messaging classes observe the profile to fire their
// listeners. Thread-safe; the file is read again when the host root changes.

#include <functional>
#include <string>

#include "Qel/Base/Result.h"

namespace Qel { namespace Host {

class DeviceProfile {
public:
    using Observer = std::function<void(const std::string& key)>;

    // The value of key: the file's, else the default. False for a key the
    // profile does not know (value cleared).
    static bool Get(const std::string& key, std::string& value);
    static std::string Get(const std::string& key);
    // "true"/"yes"/"on"/"1" are true; an unreadable value gives fallback.
    static bool GetBool(const std::string& key, bool fallback = false);
    static long long GetInteger(const std::string& key, long long fallback = 0);

    // Stores one value (the key's section is created when new), writes the
    // file and notifies. E_INVALID_ARG for a key without "section." or with
    // a line break or "=" in the key, a line break in the value;
    // E_INVALID_STATE without a host root; E_IO when the file cannot be written.
    static result Set(const std::string& key, const std::string& value);
    // Reads the file again and notifies the keys whose value changed.
    static result Reload();
    // A number that changes whenever any value may have changed (a Set, a
    // Reload, another host root): a reader that keeps what it made of a
    // value asks it instead of reading the value again.
    static unsigned Generation();
    // The host file (empty without a host root).
    static std::string GetFilePath();

    static int AddObserver(Observer observer);
    static void RemoveObserver(int id);
};

}}  // namespace Qel::Host
