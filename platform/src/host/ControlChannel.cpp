#include "Qel/Host/ControlChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Host {

namespace {

constexpr std::size_t kMaxLine = 64 * 1024;
// Commands sent ahead while one is being handled wait, up to this much.
constexpr std::size_t kMaxPending = 1024 * 1024;
// Clients connecting at once (a block of tools/ctl lines, a test's burst)
// queue here until the loop accepts them.
constexpr int kBacklog = 128;

std::mutex& HandlersLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, ControlChannel::Handler>& Handlers() {
    static std::map<std::string, ControlChannel::Handler> handlers;
    return handlers;
}

// One accepted connection: bytes in, replies out, served on the loop.
struct Connection {
    int fd = -1;
    std::uint64_t serial = 0;   // tells this connection from a later one on the same fd
    EventLoop::WatchId watch = 0;
    std::string input;
    std::string output;
    bool busy = false;   // a command of this connection has not answered yet
};

// The commands being handled, innermost last. A handler that lets the loop
// turn for long (a modal message box) answers early through AnswerNow;
// while it waits, the loop serves the other connections and the next
// commands of its own.
struct InFlight {
    int fd = -1;                  // -1: a command Dispatch runs in process
    std::uint64_t serial = 0;
    bool answered = false;
    ControlChannel::Pending later = 0;   // the handler answers later
};

std::vector<InFlight*>& InFlightCommands() {
    static std::vector<InFlight*> commands;
    return commands;
}

// The commands that answer later, by their numbers.
struct LaterCommand {
    int fd = -1;
    std::uint64_t serial = 0;
    bool answered = false;
    std::string reply;   // of a command run in process
};

std::map<ControlChannel::Pending, LaterCommand>& LaterCommands() {
    static std::map<ControlChannel::Pending, LaterCommand> commands;
    return commands;
}

ControlChannel::Pending& LastPending() {
    static ControlChannel::Pending last = 0;
    return last;
}

std::uint64_t& LastSerial() {
    static std::uint64_t last = 0;
    return last;
}

// Pushes a command being handled for its lifetime: AnswerNow and
// AnswerLater reach the innermost one.
class InFlightScope {
public:
    explicit InFlightScope(InFlight& command) : command_(command) { InFlightCommands().push_back(&command_); }
    ~InFlightScope() {
        auto& commands = InFlightCommands();
        commands.erase(std::remove(commands.begin(), commands.end(), &command_), commands.end());
    }
    InFlightScope(const InFlightScope&) = delete;
    InFlightScope& operator=(const InFlightScope&) = delete;

private:
    InFlight& command_;
};

// The listening socket and its connections; touched on the loop thread
// only, except Start/Stop which the loop's owner calls.
struct Listener {
    int fd = -1;
    EventLoop* loop = nullptr;
    EventLoop::WatchId watch = 0;
    std::string path;
    dev_t device = 0;   // the socket file this listener made
    ino_t inode = 0;
    std::weak_ptr<const void> loopAlive;
    std::map<int, std::unique_ptr<Connection>> connections;
};

std::mutex& ListenerLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<Listener>& TheListener() {
    static std::unique_ptr<Listener> listener;
    return listener;
}

void CloseConnection(Listener& listener, int fd) {
    auto it = listener.connections.find(fd);
    if (it == listener.connections.end()) return;
    if (!listener.loopAlive.expired()) listener.loop->Unwatch(it->second->watch);
    close(fd);
    listener.connections.erase(it);
}

void UpdateInterest(Listener& listener, Connection& connection) {
    int events = EventLoop::kReadable | (connection.output.empty() ? 0 : EventLoop::kWritable);
    listener.loop->UpdateWatch(connection.watch, events);
}

void FlushOutput(Connection& connection) {
    while (!connection.output.empty()) {
        ssize_t sent = send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (sent <= 0) break;
        connection.output.erase(0, static_cast<std::size_t>(sent));
    }
}

std::string ReplyLine(std::string reply) {
    // A reply is one line: embedded line breaks would split it.
    for (char& c : reply) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return reply + "\n";
}

Connection* FindConnection(int fd) {
    Listener* listener = TheListener().get();
    if (listener == nullptr) return nullptr;
    auto it = listener->connections.find(fd);
    return it == listener->connections.end() ? nullptr : it->second.get();
}

// The connection a command came on, if it is still open.
Connection* FindConnection(int fd, std::uint64_t serial) {
    Connection* connection = FindConnection(fd);
    return connection != nullptr && connection->serial == serial ? connection : nullptr;
}

void ServeLines(int fd);

void ServeLater(int fd) {
    Listener* listener = TheListener().get();
    if (listener != nullptr && !listener->loopAlive.expired()) listener->loop->Post([fd]() { ServeLines(fd); });
}

void SendReply(int fd, const std::string& reply) {
    Connection* connection = FindConnection(fd);
    if (connection == nullptr) return;
    connection->busy = false;
    connection->output += ReplyLine(reply);
    FlushOutput(*connection);
    UpdateInterest(*TheListener(), *connection);
}

std::string DispatchLine(const std::string& line);

// Dispatches the connection's complete lines, one command at a time: the
// next waits until the one before has answered. Runs as a task of the loop.
void ServeLines(int fd) {
    for (;;) {
        Connection* connection = FindConnection(fd);
        if (connection == nullptr || connection->busy) return;
        std::size_t end = connection->input.find('\n');
        if (end == std::string::npos) {
            if (connection->input.size() <= kMaxLine) return;
            connection->output += ReplyLine("error line too long");
            FlushOutput(*connection);
            CloseConnection(*TheListener(), fd);
            return;
        }
        std::string line = connection->input.substr(0, end);
        connection->input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An empty line is answered too: every line gets its one reply.
        connection->busy = true;
        InFlight command;
        command.fd = fd;
        command.serial = connection->serial;
        std::string reply;
        {
            InFlightScope scope(command);
            reply = DispatchLine(line);
        }
        // The handler may have answered early, stopped the channel or closed
        // us, or answers later (the connection stays busy until then).
        if (command.later != 0) return;
        if (!command.answered) SendReply(fd, reply);
    }
}

void OnConnectionReady(int fd, int events) {
    Connection* connection = FindConnection(fd);
    if (connection == nullptr) return;
    if (events & EventLoop::kReadable) {
        char buffer[4096];
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                CloseConnection(*TheListener(), fd);
                return;
            }
        } else {
            connection->input.append(buffer, static_cast<std::size_t>(got));
        }
        if (connection->input.size() > kMaxPending) {
            connection->output += ReplyLine("error too many commands waiting");
            FlushOutput(*connection);
            CloseConnection(*TheListener(), fd);
            return;
        }
        // Commands run as tasks of the loop, not inside this reading: a
        // command that turns the loop (a modal box) leaves the socket
        // readable for the commands that follow it.
        if (connection->input.find('\n') != std::string::npos || connection->input.size() > kMaxLine) {
            Listener* listener = TheListener().get();
            listener->loop->Post([fd]() { ServeLines(fd); });
        }
    }
    if (events & EventLoop::kError && !(events & EventLoop::kReadable)) {
        CloseConnection(*TheListener(), fd);
        return;
    }
    FlushOutput(*connection);
    UpdateInterest(*TheListener(), *connection);
}

// Takes every connection waiting in the backlog, so that a burst of
// clients is served without one of them being refused.
void OnListenerReady(int, int) {
    Listener* listener = TheListener().get();
    if (listener == nullptr) return;
    for (;;) {
        int fd = accept4(listener->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->serial = ++LastSerial();
        connection->watch = listener->loop->WatchFd(fd, EventLoop::kReadable, &OnConnectionReady);
        listener->connections.emplace(fd, std::move(connection));
    }
}

std::string DispatchLine(const std::string& line) {
    std::vector<std::string> words;
    if (!ControlChannel::SplitLine(line, words)) return "error unterminated quote";
    if (words.empty()) return "error empty command";
    std::string verb = words.front();
    words.erase(words.begin());
    ControlChannel::Handler handler;
    {
        std::lock_guard<std::mutex> lock(HandlersLock());
        if (verb == "help") {
            if (!words.empty()) return ControlChannel::ExtraWords(words, 0, "help");
            std::string reply = "ok";
            for (const auto& entry : Handlers()) reply += " " + entry.first;
            return reply;
        }
        auto it = Handlers().find(verb);
        if (it == Handlers().end()) return "error unknown command " + verb;
        handler = it->second;   // a copy: the handler may unregister itself
    }
    return handler(words);
}

}  // namespace

void ControlChannel::Register(const std::string& verb, Handler handler) {
    std::lock_guard<std::mutex> lock(HandlersLock());
    Handlers()[verb] = std::move(handler);
}

void ControlChannel::Unregister(const std::string& verb) {
    std::lock_guard<std::mutex> lock(HandlersLock());
    Handlers().erase(verb);
}

bool ControlChannel::SplitLine(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool ControlChannel::AnswerNow(const std::string& reply) {
    auto& commands = InFlightCommands();
    // A command Dispatch runs in process has no caller to answer early.
    if (commands.empty() || commands.back()->answered || commands.back()->fd < 0) return false;
    InFlight* command = commands.back();
    command->answered = true;
    if (command->later != 0) {
        auto it = LaterCommands().find(command->later);
        if (it != LaterCommands().end()) it->second.answered = true;
    }
    int fd = command->fd;
    if (FindConnection(fd, command->serial) == nullptr) return true;
    SendReply(fd, reply);
    // Its next commands are served while the handler still waits.
    ServeLater(fd);
    return true;
}

ControlChannel::Pending ControlChannel::AnswerLater() {
    auto& commands = InFlightCommands();
    if (commands.empty() || commands.back()->answered || commands.back()->later != 0) return 0;
    if (EventLoop::Current() == nullptr) return 0;
    InFlight* command = commands.back();
    command->later = ++LastPending();
    LaterCommand later;
    later.fd = command->fd;
    later.serial = command->serial;
    LaterCommands().emplace(command->later, later);
    return command->later;
}

void ControlChannel::Answer(Pending pending, const std::string& reply) {
    auto it = LaterCommands().find(pending);
    if (it == LaterCommands().end()) return;
    LaterCommand& later = it->second;
    if (later.fd < 0) {
        // Dispatch takes the reply (and the entry) when it sees it answered.
        if (!later.answered) later.reply = reply;
        later.answered = true;
        return;
    }
    bool early = later.answered;   // AnswerNow gave the reply already
    int fd = later.fd;
    std::uint64_t serial = later.serial;
    LaterCommands().erase(it);
    if (early || FindConnection(fd, serial) == nullptr) return;
    SendReply(fd, reply);
    ServeLater(fd);
}

bool ControlChannel::RunAs(Pending pending, const std::function<void()>& work) {
    auto it = LaterCommands().find(pending);
    if (it == LaterCommands().end()) return false;
    LaterCommand& later = it->second;
    if (later.fd >= 0 && FindConnection(later.fd, later.serial) == nullptr) {
        LaterCommands().erase(it);
        return false;
    }
    InFlight command;
    command.fd = later.fd;
    command.serial = later.serial;
    command.answered = later.answered;
    command.later = pending;
    InFlightScope scope(command);
    work();
    return true;
}

std::string ControlChannel::ExtraWords(const std::vector<std::string>& words, std::size_t count,
                                       const std::string& command) {
    if (words.size() <= count) return std::string();
    std::string extra;
    for (std::size_t i = count; i < words.size(); ++i) extra += (extra.empty() ? "" : " ") + words[i];
    return "error E_INVALID_ARG extra words for " + command + ": " + extra + " (quote a text that holds blanks)";
}

std::string ControlChannel::Dispatch(const std::string& line) {
    // Run in process, the command may answer later too: the loop turns
    // until it has.
    InFlight command;
    std::string reply;
    {
        InFlightScope scope(command);
        reply = DispatchLine(line);
    }
    if (command.later == 0) return reply;
    auto done = [&command] {
        auto it = LaterCommands().find(command.later);
        return it == LaterCommands().end() || it->second.answered;
    };
    if (EventLoop* loop = EventLoop::Current()) loop->RunUntil(done);
    auto it = LaterCommands().find(command.later);
    if (it == LaterCommands().end()) return "error the command ended unanswered";
    reply = it->second.answered ? it->second.reply : "error the loop ended before the command answered";
    LaterCommands().erase(it);
    return reply;
}

result ControlChannel::Start(const std::string& socketPath, EventLoop& loop) {
    std::lock_guard<std::mutex> lock(ListenerLock());
    if (TheListener()) return E_INVALID_STATE;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return E_INVALID_ARG;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return E_IO;
    // A file left by an earlier run of this root is ours to replace.
    struct stat st {};
    if (lstat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(socketPath.c_str());
    // Connecting needs write permission on the socket: owner only.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(socketPath.c_str(), 0600) != 0 ||
        listen(fd, kBacklog) != 0) {
        close(fd);
        return E_IO;
    }
    auto listener = std::make_unique<Listener>();
    if (lstat(socketPath.c_str(), &st) == 0) {
        listener->device = st.st_dev;
        listener->inode = st.st_ino;
    }
    listener->fd = fd;
    listener->loop = &loop;
    listener->loopAlive = loop.GetLifeToken();
    listener->path = socketPath;
    listener->watch = loop.WatchFd(fd, EventLoop::kReadable, &OnListenerReady);
    TheListener() = std::move(listener);
    return E_SUCCESS;
}

void ControlChannel::Stop() {
    std::lock_guard<std::mutex> lock(ListenerLock());
    std::unique_ptr<Listener> listener = std::move(TheListener());
    if (!listener) return;
    while (!listener->connections.empty()) CloseConnection(*listener, listener->connections.begin()->first);
    if (!listener->loopAlive.expired()) listener->loop->Unwatch(listener->watch);
    close(listener->fd);
    // Only our own socket file goes: a run of the same root started while
    // this one was ending has put its own in its place.
    struct stat st {};
    if (lstat(listener->path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == listener->device &&
        st.st_ino == listener->inode)
        unlink(listener->path.c_str());
}

bool ControlChannel::IsListening() {
    std::lock_guard<std::mutex> lock(ListenerLock());
    return TheListener() != nullptr;
}

std::string ControlChannel::GetSocketPath() {
    std::lock_guard<std::mutex> lock(ListenerLock());
    return TheListener() ? TheListener()->path : std::string();
}

}}  // namespace Qel::Host
