#pragma once
// One sign-in: the login token and cookies when they are missing, a rejoin
// of the stored session, otherwise a crumb and a new session. A stored
// token that the cookie request refuses is replaced by one new token asked
// for with the password; only a refusal of the password itself reaches the
// user as "check your ID and password". The outcome
// goes to the response thread as a "SignInHandler" notification; failures
// are reported here. Every silent exit reports OnSignInError(-1,
// IDS_SIGNIN_ERROR), so the login screen never waits for nothing. The
// token, cookies, crumb and sequence reset it gets are stored together, in
// one write, once it has the crumb (or rejoined, or ended early).

#include <memory>

#include "commands/BaseCommand.h"
#include "seam/PresenceStatus.h"

class YahooTransportProperties;

class SignInCommand : public BaseCommand {
public:
    // Takes the presence.
    void setInitialPresence(PresenceStatus* presence) { presence_.reset(presence); }
    PresenceStatus* getInitialPresence() const { return presence_.get(); }
    void executeCommand(unsigned long* result) override;
    void getTokenIfNecessary(unsigned long* result);
    IMString getToken(unsigned long* result);
    void getCookiesIfNecessary(unsigned long* result);
    bool rejoinSession(unsigned long* result);
    void clearSessionInformation();
    void signIn(unsigned long* result);

    // The body of the session post (tests read it too).
    IMString SessionBody() const;

private:
    void Run(YahooTransportProperties* props, unsigned long* result);
    bool Cancelled();
    void Report(int code, const IMString& message);
    void ReportPasswordRefused();
    static IMString Text(const char* id);

    std::unique_ptr<PresenceStatus> presence_;
    bool reported_ = false;
    bool queuedOutcome_ = false;
    bool unstored_ = false;   // values held in the properties, not written yet
};
