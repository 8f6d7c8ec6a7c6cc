#pragma once
// Internal: the players alive in the process (for PlayerHost) and the
// record of the calls they received.

#include <memory>
#include <string>

namespace Qel { namespace Host { class EventLoop; } }

namespace Qel { namespace Media {

class Player;

namespace Internal {

enum PlayerInjection { kInjectError = 1, kInjectInterruption, kInjectRelease, kInjectBuffering };

void AddPlayer(Player* player, Host::EventLoop* loop, std::weak_ptr<const void> alive);
void RemovePlayer(Player* player);
void RecordPlayerCall(const std::string& call);
// Posts the injection to every player's loop; the number of players.
int InjectIntoPlayers(int event, int value);

}  // namespace Internal
}}  // namespace Qel::Media
