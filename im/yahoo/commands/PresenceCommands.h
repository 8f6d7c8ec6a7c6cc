#pragma once
// Publishing the user's own presence, and reading the one the service holds
// (after a change whose answer was lost).

#include <memory>

#include "commands/BaseCommand.h"
#include "seam/PresenceStatus.h"

class SetPresenceCommand : public BaseCommand {
public:
    // Takes the presence.
    void setPresenceStatus(PresenceStatus* presence) { presence_.reset(presence); }
    PresenceStatus* getPresenceStatus() const { return presence_.get(); }
    void executeCommand(unsigned long* result) override { setPresence(result); }
    void setPresence(unsigned long* result);
    IMString Body() const;

private:
    std::unique_ptr<PresenceStatus> presence_;
};

// Reports the presence the service holds as the own presence: the
// presence's read-back (YahooRequestController::ReadBack).
class GetPresenceCommand : public BaseCommand {
public:
    GetPresenceCommand();
    void executeCommand(unsigned long* result) override;
    // The presence of an answer; false when it has no "presenceState".
    static bool Parse(const IMString& body, PresenceStatus& presence);
};
