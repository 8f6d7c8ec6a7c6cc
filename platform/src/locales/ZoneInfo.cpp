// The host's zoneinfo: zone rules and the list of zone ids.

#include "locales/ZoneInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "Qel/Locales/TimeZone.h"

namespace Qel { namespace Locales {

namespace {

// Finds the host's zone and reads zone rules from the zoneinfo directory. ReadZoneRule takes the
// POSIX rule text from the end of a zone file, and ParsePosixRule runs a Parser over it to fill a
// TimeZone; AllZones puts every listed id through both, once per process. HostZoneId gives just an
// id, from the environment or from a briefly cached host setting. The root must end in a slash,
// since ids are appended directly.
constexpr const char* kZoneRoot = "/usr/share/zoneinfo/";

// An id becomes part of a path below kZoneRoot, so it may not start at the root or climb out with
// "..".
bool SafeId(const std::string& id) {
    if (id.empty() || id.size() > 128 || id[0] == '/' || id.find("..") != std::string::npos) return false;
    for (char c : id) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+')) return false;
    }
    return true;
}

// POSIX parser over one text.
struct Parser {
    // A reference, so the text must outlive the parser.
    const std::string& text;
    // Moves forward only and is not put back on failure, so a false from any step ends the whole
    // parse.
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches no expected character, so the loops stop without a bounds test
    // of their own.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }

    // Steps over the zone's abbreviation without keeping it. The angle-bracket form allows digits
    // and signs, as in "<+0330>-3:30".
    bool Name() {
        if (Peek() == '<') {
            std::size_t close = text.find('>', pos);
            if (close == std::string::npos) return false;
            pos = close + 1;
            return true;
        }
        std::size_t start = pos;
        while (std::isalpha(static_cast<unsigned char>(Peek()))) ++pos;
        return pos - start >= 3;
    }
    bool Number(int& value) {
        std::size_t start = pos;
        value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) value = value * 10 + (text[pos++] - '0');
        return pos > start;
    }
    // [+-]hh[:mm[:ss]] in minutes.
    bool Time(int& minutes) {
        int sign = 1;
        if (Peek() == '+' || Peek() == '-') sign = text[pos++] == '-' ? -1 : 1;
        int hours = 0, mins = 0, secs = 0;
        if (!Number(hours)) return false;
        if (Peek() == ':') {
            ++pos;
            if (!Number(mins)) return false;
            if (Peek() == ':') {
                ++pos;
                if (!Number(secs)) return false;
            }
        }
        // The sign covers the whole sum: "-3:30" is -210, not -150. Seconds are read only to move
        // past them.
        minutes = sign * (hours * 60 + mins);
        return true;
    }
    bool Rule(TimeRule& rule) {
        int month = 0, week = 0, weekday = 0, day = 0;
        bool byWeek = false;
        if (Peek() == 'M') {
            ++pos;
            if (!Number(month) || Peek() != '.') return false;
            ++pos;
            if (!Number(week) || Peek() != '.') return false;
            ++pos;
            if (!Number(weekday)) return false;
            byWeek = true;
        } else {
            bool julian = Peek() == 'J';
            if (julian) ++pos;
            int n = 0;
            if (!Number(n)) return false;
            // Day of the year (Jn counts 1..365 without Feb 29, n counts 0..365).
            static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // J60 leaves 59; less 31 and 28 that is 0, so month 3, day 1.
            int remaining = julian ? n - 1 : n;
            month = 1;
            while (month < 12 && remaining >= lengths[month - 1]) remaining -= lengths[month++ - 1];
            day = remaining + 1;
        }
        int at = 120;   // 02:00
        if (Peek() == '/') {
            ++pos;
            if (!Time(at)) return false;
        }
        // Both parts keep the sign of a negative time: -90 gives -1 and -30, which add up to -90
        // again.
        int hour = at / 60, minute = at % 60;
        if (byWeek && week >= 5) {
            // POSIX counts weekdays from 0 for Sunday and TimeRule from 1, hence the + 1. Week 5
            // means the last one in the month.
            rule = TimeRule(month, TimeRule::WEEK_LAST, weekday + 1, hour, minute, System::WALL_TIME);
        } else if (byWeek) {
            // The n-th weekday is the first one on or after day 7(n-1)+1.
            rule = TimeRule(month, (week - 1) * 7 + 1, weekday + 1, true, hour, minute, System::WALL_TIME);
        } else {
            rule = TimeRule(month, day, hour, minute, System::WALL_TIME);
        }
        return true;
    }
};

}  // namespace

bool ReadZoneRule(const std::string& id, std::string& posixRule) {
    if (!SafeId(id)) return false;
    std::ifstream in(kZoneRoot + id, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    std::string data = content.str();
    if (data.compare(0, 4, "TZif") != 0 || data.size() < 2 || data.back() != '\n') return false;
    // The rule stands between the last two newlines. The search starts before the final one, which
    // it would otherwise find at once.
    std::size_t start = data.rfind('\n', data.size() - 2);
    if (start == std::string::npos) return false;
    // Leaves out both newlines: an ending of newline, "GMT0", newline gives a length of 4.
    posixRule = data.substr(start + 1, data.size() - start - 2);
    return !posixRule.empty();
}

// May change the zone before it returns false, so callers here pass a scratch one.
// "EST5EDT,M3.2.0,M11.1.0" gives a raw offset of -300 and savings of 300 - 240 = 60.
bool ParsePosixRule(const std::string& posixRule, TimeZone& zone) {
    Parser p{posixRule};
    int stdOffset = 0;
    if (!p.Name() || !p.Time(stdOffset)) return false;
    zone.SetRawOffset(-stdOffset);   // POSIX counts west of Greenwich as positive
    if (p.AtEnd()) return true;
    if (!p.Name()) return false;
    // Without an offset of its own, daylight time is one hour ahead, which is 60 less in the
    // westward count.
    int dstOffset = stdOffset - 60;
    if (p.Peek() != ',' && !p.AtEnd() && !p.Time(dstOffset)) return false;
    TimeRule start, end;
    if (p.Peek() != ',') return p.AtEnd();   // no rules: treated as no saving
    ++p.pos;
    if (!p.Rule(start) || p.Peek() != ',') return false;
    ++p.pos;
    if (!p.Rule(end) || !p.AtEnd()) return false;
    // Set only once both rules have parsed. Offsets of "-10:30" and "-11" give -630 + 660 = 30
    // minutes.
    zone.SetDstSavings(stdOffset - dstOffset);
    zone.SetDstStartingRule(start);
    zone.SetDstEndingRule(end);
    return true;
}

const std::vector<std::pair<std::string, int>>& AllZones() {
    static std::once_flag once;
    static std::vector<std::pair<std::string, int>> zones;
    std::call_once(once, [] {
        // The set sorts the ids and drops repeats; these two are tried even when zone.tab cannot
        // be read.
        std::set<std::string> ids = {"UTC", "GMT"};
        std::ifstream tab(std::string(kZoneRoot) + "zone.tab");
        std::string line;
        while (std::getline(tab, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string country, coordinates, id;
            if (fields >> country >> coordinates >> id) ids.insert(id);
        }
        for (const auto& id : ids) {
            std::string rule;
            TimeZone zone;
            // Ids whose file or rule cannot be read are left out.
            if (ReadZoneRule(id, rule) && ParsePosixRule(rule, zone)) zones.emplace_back(id, zone.GetRawOffset());
        }
    });
    return zones;
}

namespace {

// The host's zone as its files name it.
std::string HostZoneSetting() {
    char target[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) {
        target[length] = '\0';
        std::string path = target;
        std::size_t at = path.find("zoneinfo/");
        // 9 is the length of "zoneinfo/"; what follows is the id, such as "Europe/Paris". Without
        // a usable link, /etc/timezone is tried next.
        if (at != std::string::npos && SafeId(path.substr(at + 9))) return path.substr(at + 9);
    }
    std::ifstream file("/etc/timezone");
    std::string id;
    if (std::getline(file, id) && SafeId(id)) return id;
    return "UTC";
}

}  // namespace

std::string HostZoneId() {
    if (const char* tz = std::getenv("TZ")) {
        // TZ is looked at on every call, ahead of the cache. A full rule with commas fails SafeId
        // and falls through to the host's setting.
        std::string id = tz[0] == ':' ? tz + 1 : tz;
        if (SafeId(id)) return id;
    }
    // Every local-time read asks for the zone: the host's setting is read
    // again at most once a second (a change of zone shows within it).
    static std::mutex lock;
    static std::string cachedId;
    static std::chrono::steady_clock::time_point readAt;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> guard(lock);
    // An empty cachedId means nothing has been read yet, as HostZoneSetting does not return an
    // empty id. The copy is made while the lock is held.
    if (!cachedId.empty() && now - readAt < std::chrono::seconds(1)) return cachedId;
    cachedId = HostZoneSetting();
    readAt = now;
    return cachedId;
}

}}  // namespace Qel::Locales
