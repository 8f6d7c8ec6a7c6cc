// The device profile file and its observers (see DeviceProfile.h).

#include "Qel/Host/DeviceProfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "Qel/Base/Log.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"
#include "security/SecretBytes.h"

namespace Qel { namespace Host {

namespace {

constexpr const char* kFileName = "device-profile.ini";

struct Default {
    const char* key;
    const char* value;
};

// The values a new profile starts with, in file order. "server.auth_secret"
// is generated per profile instead (see NewSecret).
const Default kDefaults[] = {
    {"device.imei", "356938035643809"},
    {"device.model_name", "QH-E1000"},
    {"device.phone_number", "+15555550100"},
    {"device.xhwlm", "E1000XXKL1XAA"},
    {"device.network_type", "HSDPA"},
    {"device.platform_version", "2.1.0"},
    {"device.api_version", "2.1"},
    {"device.vstore_client_type", "0"},
    {"device.default_user_agent", "Mozilla/5.0 (Linux; QelHost 2.1) QelBrowser/2.1"},
    {"device.apps_app_id", ""},
    {"device.max_media_sound_volume", "15"},
    {"sim.present", "true"},
    {"sim.mcc", "310"},
    {"sim.mnc", "260"},
    {"sim.imsi", "310260000000001"},
    {"sim.iccid", "8901260000000000001"},
    {"sim.operator", "Host Mobile"},
    {"account.login_id", ""},
    {"account.user_id", ""},
    {"account.birth_date", ""},
    {"account.password", ""},
    {"account.device_id", "QELHOST0001"},
    {"settings.Language", "eng"},
    {"settings.Country", "US"},
    {"settings.TimeZone", ""},
    {"settings.DateFormat", "MMM. dd yyyy"},
    {"settings.TimeFormat", "12"},
    {"settings.24HourFormatSelected", "false"},
    {"settings.AppInstallLocation", "Internal"},
    {"settings.GPSEnabled", "true"},
    {"settings.WPSEnabled", "true"},
    {"settings.DataRoamingEnabled", "false"},
    {"settings.FlightModeEnabled", "false"},
    {"settings.UsbMode", "None"},
    {"settings.MediaSoundVolume", "10"},
    {"settings.SilentMode", "false"},
    {"battery.level", "80"},
    {"battery.charging", "false"},
    {"screen.on", "true"},
    {"storage.internal_free", ""},
    {"storage.external_free", ""},
    {"storage.media_free", ""},
    {"network.call_service", "true"},
    {"network.data_service", "true"},
    {"network.roaming", "false"},
    {"call.status", "idle"},
    {"call.type", "voice"},
    {"call.number", ""},
    {"email.account", "host.user@example.com"},
    {"push.available", "true"},
    {"push.register", "ok"},
    {"push.unregister", "ok"},
    {"sms.loopback", "true"},
    {"sms.sent", "ok"},
    {"runtime.debug_level", "1"},
    {"locale.first_day_of_week", ""},
    {"server.auth_secret", ""},
};

struct ObserverEntry {
    int id;
    EventLoop* loop;
    std::weak_ptr<const void> life;
    DeviceProfile::Observer observer;
};

struct State {
    std::mutex lock;
    std::string root;                            // the root the values belong to
    std::vector<std::pair<std::string, std::string>> values;   // file order
    unsigned generation = 0;                     // changed with the values
    std::vector<ObserverEntry> observers;
    int nextId = 1;
};

State& GetState() {
    static State state;
    return state;
}

std::string NewSecret() { return Security::RandomHex(24); }

std::string Trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// "[section]" and "key=value" lines into "section.key" pairs.
std::vector<std::pair<std::string, std::string>> ParseProfile(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> values;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            section = Trim(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }
        std::size_t eq = line.find('=');
        if (section.empty() || eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        if (!key.empty()) values.emplace_back(section + "." + key, value);
    }
    return values;
}

std::string SerializeProfile(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = "; Device profile of this host: what the handset reports about itself.\n";
    std::vector<std::string> sections;
    for (const auto& [key, value] : values) {
        std::string section = key.substr(0, key.find('.'));
        bool known = false;
        for (const auto& s : sections) known = known || s == section;
        if (!known) sections.push_back(section);
    }
    for (const auto& section : sections) {
        text += "\n[" + section + "]\n";
        for (const auto& [key, value] : values) {
            if (key.compare(0, section.size() + 1, section + ".") == 0) {
                text += key.substr(section.size() + 1) + "=" + value + "\n";
            }
        }
    }
    return text;
}

std::string FilePathFor(const std::string& root) { return root.empty() ? std::string() : root + "/" + kFileName; }

// Owner-only: it holds the account's values.
result WriteFile(const std::string& path, const std::string& text) {
    return Io::Internal::ReplaceFileContent(path, text) == E_SUCCESS ? E_SUCCESS : E_IO;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Loads the file of the current root when the root changed; writes the
// defaults when there is none yet. Called with the lock held.
void EnsureLoaded(State& state) {
    const std::string& root = GetHostRoot();
    if (root == state.root) return;
    state.root = root;
    state.values.clear();
    ++state.generation;
    if (root.empty()) return;
    std::string path = FilePathFor(root);
    std::string text;
    if (ReadFile(path, text)) {
        state.values = ParseProfile(text);
        return;
    }
    for (const auto& d : kDefaults) state.values.emplace_back(d.key, d.value);
    for (auto& [key, value] : state.values) {
        if (key == "server.auth_secret") value = NewSecret();
    }
    if (WriteFile(path, SerializeProfile(state.values)) != E_SUCCESS) {
        AppLog("[DeviceProfile] cannot write %s", path.c_str());
    }
}

const char* FindDefault(const std::string& key) {
    for (const auto& d : kDefaults) {
        if (key == d.key) return d.value;
    }
    return nullptr;
}

void Notify(State& state, const std::vector<std::string>& keys) {
    std::vector<ObserverEntry> observers;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        observers = state.observers;
    }
    for (const auto& key : keys) {
        for (const auto& entry : observers) {
            int id = entry.id;
            auto deliver = [id, key, observer = entry.observer] {
                // Skip an observer removed after the change was queued.
                State& s = GetState();
                {
                    std::lock_guard<std::mutex> guard(s.lock);
                    bool present = false;
                    for (const auto& e : s.observers) present = present || e.id == id;
                    if (!present) return;
                }
                observer(key);
            };
            if (entry.loop == nullptr) {
                deliver();
            } else if (!entry.life.expired()) {
                entry.loop->Post(deliver);
            }
        }
    }
}

// "profile get <key>", "profile set <key> <value>", "profile reload".
std::string ProfileCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: profile get <key> | set <key> <value> | reload";
    if (args.size() == 2 && args[0] == "get") {
        std::string value;
        if (!DeviceProfile::Get(args[1], value)) return "error unknown key " + args[1];
        // Secrets stay out of the channel's replies.
        bool secret = args[1] == "account.password" || args[1] == "server.auth_secret";
        return secret ? std::string(value.empty() ? "ok" : "ok ********") : "ok " + value;
    }
    result r = E_SUCCESS;
    if (args.size() == 3 && args[0] == "set") {
        r = DeviceProfile::Set(args[1], args[2]);
    } else if (args.size() == 1 && args[0] == "reload") {
        r = DeviceProfile::Reload();
    } else {
        return usage;
    }
    return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
}

const bool registered = [] {
    ControlChannel::Register("profile", ProfileCommand);
    return true;
}();

}  // namespace

bool DeviceProfile::Get(const std::string& key, std::string& value) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    EnsureLoaded(state);
    for (const auto& [k, v] : state.values) {
        if (k == key) {
            value = v;
            return true;
        }
    }
    const char* fallback = FindDefault(key);
    value = fallback != nullptr ? fallback : "";
    return fallback != nullptr;
}

unsigned DeviceProfile::Generation() {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    EnsureLoaded(state);
    return state.generation;
}

std::string DeviceProfile::Get(const std::string& key) {
    std::string value;
    Get(key, value);
    return value;
}

bool DeviceProfile::GetBool(const std::string& key, bool fallback) {
    std::string value = Trim(Get(key));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "true" || value == "yes" || value == "on" || value == "1") return true;
    if (value == "false" || value == "no" || value == "off" || value == "0") return false;
    return fallback;
}

long long DeviceProfile::GetInteger(const std::string& key, long long fallback) {
    std::string value = Trim(Get(key));
    if (value.empty()) return fallback;
    char* end = nullptr;
    long long number = std::strtoll(value.c_str(), &end, 10);
    return (end != nullptr && *end == '\0') ? number : fallback;
}

result DeviceProfile::Set(const std::string& key, const std::string& value) {
    std::size_t dot = key.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == key.size() ||
        key.find_first_of("=\r\n[]") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
        return E_INVALID_ARG;
    }
    State& state = GetState();
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        EnsureLoaded(state);
        if (state.root.empty()) return E_INVALID_STATE;
        auto values = state.values;
        bool found = false;
        for (auto& [k, v] : values) {
            if (k == key) {
                found = true;
                changed = v != value;
                v = value;
            }
        }
        if (!found) {
            // Keep a section's keys together: insert after its last key.
            std::string prefix = key.substr(0, dot + 1);
            auto where = values.end();
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it->first.compare(0, prefix.size(), prefix) == 0) where = it + 1;
            }
            values.insert(where, {key, value});
            const char* fallback = FindDefault(key);
            changed = fallback == nullptr || value != fallback;
        }
        result r = WriteFile(FilePathFor(state.root), SerializeProfile(values));
        if (r != E_SUCCESS) return r;
        state.values = std::move(values);
        ++state.generation;
    }
    if (changed) Notify(state, {key});
    return E_SUCCESS;
}

result DeviceProfile::Reload() {
    State& state = GetState();
    std::vector<std::string> changedKeys;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        EnsureLoaded(state);
        if (state.root.empty()) return E_INVALID_STATE;
        std::string text;
        if (!ReadFile(FilePathFor(state.root), text)) return E_FILE_NOT_FOUND;
        auto fresh = ParseProfile(text);
        auto lookup = [](const std::vector<std::pair<std::string, std::string>>& values, const std::string& key) {
            for (const auto& [k, v] : values) {
                if (k == key) return v;
            }
            const char* fallback = FindDefault(key);
            return std::string(fallback != nullptr ? fallback : "");
        };
        for (const auto& [k, v] : fresh) {
            if (lookup(state.values, k) != v) changedKeys.push_back(k);
        }
        for (const auto& [k, v] : state.values) {
            bool kept = false;
            for (const auto& entry : fresh) kept = kept || entry.first == k;
            if (!kept && lookup(fresh, k) != v) changedKeys.push_back(k);
        }
        state.values = std::move(fresh);
        ++state.generation;
    }
    Notify(state, changedKeys);
    return E_SUCCESS;
}

std::string DeviceProfile::GetFilePath() { return FilePathFor(GetHostRoot()); }

int DeviceProfile::AddObserver(Observer observer) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    EventLoop* loop = EventLoop::Current();
    ObserverEntry entry{state.nextId++, loop, loop != nullptr ? loop->GetLifeToken() : std::weak_ptr<const void>(),
                        std::move(observer)};
    state.observers.push_back(std::move(entry));
    return state.observers.back().id;
}

void DeviceProfile::RemoveObserver(int id) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto it = state.observers.begin(); it != state.observers.end(); ++it) {
        if (it->id == id) {
            state.observers.erase(it);
            return;
        }
    }
}

}}  // namespace Qel::Host
