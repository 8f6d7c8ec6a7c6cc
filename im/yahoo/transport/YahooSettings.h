#pragma once
// Where the binding's servers are and how much of an answer it reads: one
// set of values for the run, built-in defaults that a deployment (or a test)
// replaces before the binding starts. Read from any thread; written only
// before the request controller's init.
//
// Roles: the login host (token and cookies), the messenger host (crumb,
// session, keep-alive), the display-image host and the push portal. The
// REST and notification servers named at sign-in use the messenger scheme.

#include <string>

struct YahooSettings {
    std::string loginScheme = "https";
    std::string loginHost = "login.yahoo.example";
    std::string messengerScheme = "http";
    std::string messengerHost = "msgr.yahoo.example";
    std::string iconScheme = "http";
    std::string iconHost = "img.msgr.yahoo.example";
    std::string pushScheme = "http";
    std::string pushHost = "push.msgr.yahoo.example";
    // Body caps per request (bytes).
    int contactListBodyCap = 4 * 1024 * 1024;
    int bodyCap = 64 * 1024;
    int imageBodyCap = 1024 * 1024;
    // How long a long poll may wait for its answer (ms); the server holds
    // it open up to its idle time of 300 s.
    int longPollIdleTimeoutMs = 330 * 1000;
    // How long any other request waits without a byte of its answer (ms)
    // before it gives up: a command holds those queued behind it no longer.
    int commandIdleTimeoutMs = 20 * 1000;
    // The same for a picture lookup or download (ms): pictures run apart
    // from the commands, and a picture host that stops answering costs the
    // rest of that round of pictures no more than this once.
    int pictureIdleTimeoutMs = 5 * 1000;
    // How long an answer that has begun may stand still (ms): once its
    // status line came, the rest comes at once or the exchange fails (the
    // long poll is then asked again from the same sequence).
    int answerStallTimeoutMs = 5 * 1000;

    static YahooSettings& Get();
    // Back to the built-in values.
    static void Reset();
    // Takes the hosts a deployment names in the environment
    // (QEL_YAHOO_LOGIN_HOST, QEL_YAHOO_MESSENGER_HOST, QEL_YAHOO_IMAGE_HOST,
    // QEL_YAHOO_PUSH_HOST: "host" or "host:port") and the scheme of the
    // messenger, image and push hosts (QEL_YAHOO_SCHEME: "http" or "https");
    // other values are ignored. Login stays on https.
    static void ApplyEnvironment();
};
