#pragma once
// Publishing the user's own presence, and the unused presence read.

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

class GetPresenceCommand : public BaseCommand {
public:
    void executeCommand(unsigned long* result) override;
};
