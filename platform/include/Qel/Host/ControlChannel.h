#pragma once
// The launcher's control channel: a UNIX stream socket "<host root>/
// control.sock" through which a test or a person drives the running
// application (inject SMS, push, network or battery changes, drive the UI).
// Application::Execute starts it on the main loop; platform areas register
// their commands by verb, usually when their first object is constructed.
//
// Protocol: one command per line, "verb arg arg ...", arguments separated
// by blanks; an argument in double quotes may hold blanks, and inside
// quotes \" and \\ stand for a quote and a backslash. Every line received
// gets exactly one reply line: what the handler returned, by convention
// "ok[ text]" or "error text" (a command that does nothing answers an error
// with the reason, never "ok"); an unknown verb answers "error unknown
// command <verb>", an empty or blank line "error empty command", "help"
// lists the verbs. Handlers run on the main loop; each connection's
// commands are handled one after another, in order. A handler that lets the
// loop turn for long (a modal message box waiting for its answer) answers
// early with AnswerNow, so that no command keeps its caller waiting: the
// channel then serves the connection's next commands (the answer to the
// box, say) while that handler still waits. A handler that waits for
// something to come (a control on the screen) answers later: it calls
// AnswerLater, returns, and gives the reply from a later turn with Answer;
// meanwhile the loop serves the other connections, and the connection's own
// next commands wait their turn. The socket listens with a backlog of 128:
// a burst of clients connecting at once is accepted.
// Lines longer than 64 KiB close the connection. The socket is created
// with mode 0600 (owner only).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Host {

class EventLoop;

class ControlChannel {
public:
    using Handler = std::function<std::string(const std::vector<std::string>& args)>;

    // Registers (or replaces) the handler of a verb; safe from any thread.
    static void Register(const std::string& verb, Handler handler);
    static void Unregister(const std::string& verb);

    // Runs one command line in process, as if it came over the socket, and
    // returns the reply line (tests use it; no socket needed).
    static std::string Dispatch(const std::string& line);
    // The command being handled over the socket (the innermost one) answers
    // now with reply; what its handler returns later is dropped. False when
    // no such command is being handled or it has answered already.
    static bool AnswerNow(const std::string& reply);

    // A command that answers later (see above). AnswerLater, from the
    // handler, keeps the command (the socket's, or the one Dispatch runs,
    // which then turns the loop until it is answered) open: what its handler
    // returns is dropped. 0 when there is no command to keep or no loop to
    // answer it from: the handler answers at once. Answer gives the reply
    // (once; later calls and a closed connection are ignored) and lets the
    // connection's next commands run. RunAs runs work as that command, so
    // that an AnswerNow inside it (a modal box) answers it; false, running
    // nothing, when the command is gone (its client closed the connection).
    using Pending = std::uint64_t;
    static Pending AnswerLater();
    static void Answer(Pending pending, const std::string& reply);
    static bool RunAs(Pending pending, const std::function<void()>& work);
    // The words of a command past the first count, as the error that
    // refuses them ("error extra words after ...: ..."); empty when there
    // are none. Verbs with a fixed number of words answer it.
    static std::string ExtraWords(const std::vector<std::string>& words, std::size_t count, const std::string& command);
    // Splits a command line into words (the quoting rules above); false on
    // an unterminated quote.
    static bool SplitLine(const std::string& line, std::vector<std::string>& words);

    // Listens on socketPath with loop's thread serving it. E_INVALID_STATE
    // when already listening, E_INVALID_ARG for a path too long for a
    // socket, E_IO when the socket cannot be made.
    static result Start(const std::string& socketPath, EventLoop& loop);
    // Closes the socket, its connections and removes the file.
    static void Stop();
    static bool IsListening();
    static std::string GetSocketPath();
};

}}  // namespace Qel::Host
