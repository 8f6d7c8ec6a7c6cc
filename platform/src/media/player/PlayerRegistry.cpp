/*
 * Tracks the constructed players of the process and a bounded log of the calls made on them, both
 * behind one lock. PlayerHost and the "media player" command use it to push events into every
 * player at once. An event is not delivered directly: it is posted to each player's own loop and
 * dropped there if the player has gone by then.
 */
#include "media/player/PlayerRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Media/Player.h"
#include "Qel/Media/PlayerHost.h"
#include "media/control/MediaCommand.h"

namespace Qel { namespace Media {

namespace {

struct Entry {
    Player* player;
    Host::EventLoop* loop;
    // Watches the player's lifetime token without extending it; the raw pointer above may be used
    // only while this has not expired.
    std::weak_ptr<const void> alive;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> players;
    std::vector<std::string> calls;
};

Registry& Shared() {
    // Never deleted, so players destroyed during process exit can still remove themselves.
    static auto* registry = new Registry();
    return *registry;
}

constexpr std::size_t kMaxCalls = 10000;

}  // namespace

namespace Internal {

void AddPlayer(Player* player, Host::EventLoop* loop, std::weak_ptr<const void> alive) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    r.players.push_back(Entry{player, loop, std::move(alive)});
}

void RemovePlayer(Player* player) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    r.players.erase(std::remove_if(r.players.begin(), r.players.end(), [&](const Entry& e) { return e.player == player; }),
                    r.players.end());
}

void RecordPlayerCall(const std::string& call) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    // Once 10000 entries are held, the oldest makes room for the new one, so the log keeps the
    // latest calls in order.
    if (r.calls.size() >= kMaxCalls) r.calls.erase(r.calls.begin());
    r.calls.push_back(call);
}

int InjectIntoPlayers(int event, int value) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const Entry& e : r.players) {
        Player* player = e.player;
        std::weak_ptr<const void> alive = e.alive;
        // The token travels with the pointer because the player may be destroyed between posting
        // and running. Both are copied, since the entry itself may be erased by then.
        e.loop->Post([player, alive, event, value] {
            if (!alive.expired()) player->Inject(event, value);
        });
    }
    // Counts the players posted to, including those whose state makes them ignore the event.
    return static_cast<int>(r.players.size());
}

}  // namespace Internal

int PlayerHost::InjectError(PlayerErrorReason reason) { return Internal::InjectIntoPlayers(Internal::kInjectError, reason); }
int PlayerHost::InjectInterruption() { return Internal::InjectIntoPlayers(Internal::kInjectInterruption, 0); }
int PlayerHost::InjectRelease() { return Internal::InjectIntoPlayers(Internal::kInjectRelease, 0); }
int PlayerHost::InjectBuffering(int percent) { return Internal::InjectIntoPlayers(Internal::kInjectBuffering, percent); }

std::vector<std::string> PlayerHost::GetCalls() {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.calls;
}

void PlayerHost::ClearCalls() {
    Registry& r = Shared();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.clear();
}

namespace {

std::string PlayerCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: media player error [reason]|interrupt|release|buffering <percent>|calls";
    if (args.empty()) return usage;
    // Accepts a whole decimal number within low..high and leaves out untouched otherwise. "12x"
    // fails because parsing stops at the x, and a number too large for long is clamped by strtol
    // and then fails the range test.
    auto number = [](const std::string& text, int low, int high, int& out) {
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || value < low || value > high) return false;
        out = static_cast<int>(value);
        return true;
    };
    int reached = -1;
    int value = 0;
    if (args[0] == "error" && args.size() <= 2) {
        // The reason used when the command names none; a given one must be 1 to 4.
        value = PLAYER_ERROR_DEVICE_FAILED;
        if (args.size() == 2 && !number(args[1], 1, 4, value)) return usage;
        reached = PlayerHost::InjectError(static_cast<PlayerErrorReason>(value));
    } else if (args[0] == "interrupt" && args.size() == 1) {
        reached = PlayerHost::InjectInterruption();
    } else if (args[0] == "release" && args.size() == 1) {
        reached = PlayerHost::InjectRelease();
    } else if (args[0] == "buffering" && args.size() == 2 && number(args[1], 0, 100, value)) {
        reached = PlayerHost::InjectBuffering(value);
    } else if (args[0] == "calls" && args.size() == 1) {
        std::string text = "ok";
        // Each call is quoted because entries can contain spaces, as in: ok "Construct" "SeekTo
        // 1500".
        for (const std::string& call : PlayerHost::GetCalls()) text += " \"" + call + "\"";
        return text;
    } else {
        return usage;
    }
    // "ok 0" is a normal answer and means no player was registered.
    return "ok " + std::to_string(reached);
}

// Initialising this constant is what adds the sub-command; nothing has to call a setup function.
const bool registered = Internal::AddMediaSubcommand(
    "player", "player error [reason]|interrupt|release|buffering <percent>|calls", PlayerCommand);

}  // namespace

}}  // namespace Qel::Media
