/*
 * Checks the control channel, which takes command lines from a local socket or from Dispatch and
 * answers each with one line. Clients run on threads of their own and block while reading, while
 * the main thread turns the loop that accepts them and runs the handlers. Handlers are registered
 * before a run and unregistered after it, as most capture locals of the test. The tests cover word
 * splitting, replies over the socket, the life of the socket file, a burst of connections and
 * answers given later.
 */
#include "Qel/Host/ControlChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Qel/App/Application.h"
#include "Qel/Host/EventLoop.h"
#include "qeltest/ChannelClient.h"
#include "qeltest/QelTest.h"

using Qel::Host::ControlChannel;

namespace {

// A client on its own thread, as a test driver or a person would be.
using Client = qeltest::ChannelClient;

// Adds nothing to the base fixture, whose Root() is the folder in which the socket file appears.
class ControlChannelTest : public qeltest::HostRootTest {};

TEST_F(ControlChannelTest, SplitsWordsWithQuotes) {
    struct Case {
        const char* line;
        bool ok;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"sms.receive  +4912 \"hello there\"", true, {"sms.receive", "+4912", "hello there"}},
        {"say \"a \\\"quoted\\\" \\\\ word\"", true, {"say", "a \"quoted\" \\ word"}},
        {"empty \"\"", true, {"empty", ""}},
        {"  ", true, {}},
        {"open \"unterminated", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(ControlChannel::SplitLine(c.line, words), c.ok) << c.line;
        // On failure only the return value is checked; what is left in words is not fixed.
        if (c.ok) EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST_F(ControlChannelTest, CommandsOverTheSocketRunOnTheMainLoop) {
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = false;
    // Captures locals by reference, so it must be unregistered before this test returns.
    ControlChannel::Register("test.echo", [&](const std::vector<std::string>& args) {
        onMain = std::this_thread::get_id() == mainThread;
        std::string reply = "ok";
        for (const std::string& arg : args) reply += " [" + arg + "]";
        return reply;
    });
    std::string replies[6];
    bool socketPrivate = false;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        std::string path = Root() + "/control.sock";
        ASSERT_EQ(ControlChannel::GetSocketPath(), path);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask 0077 covers the rights of group and others: a mode of 0600 gives 0 and passes,
        // 0755 gives 0055 and fails.
        socketPrivate = (st.st_mode & 0077) == 0;
        bool done = false;
        // ReadLine blocks until a reply comes, and replies come from the loop on the main thread,
        // so the client needs a thread of its own.
        std::thread client([&] {
            Client c(path);
            ASSERT_TRUE(c.Connected());
            // Two commands in one write, one split over two writes.
            ASSERT_TRUE(c.Send("test.echo a \"b c\"\nno.such\n"));
            replies[0] = c.ReadLine();
            replies[1] = c.ReadLine();
            // The channel must keep "test.ec" until the rest of the line arrives, and drop the
            // "\r" before the line end, or the reply would not be "ok [multi]".
            ASSERT_TRUE(c.Send("test.ec"));
            ASSERT_TRUE(c.Send("ho multi\r\n"));
            replies[2] = c.ReadLine();
            ASSERT_TRUE(c.Send("test.echo \"open\n"));
            replies[3] = c.ReadLine();
            ASSERT_TRUE(c.Send("help\n"));
            replies[4] = c.ReadLine();
            // These 71680 bytes contain no line end, so the error must come from the length alone
            // and not wait for the line to finish.
            ASSERT_TRUE(c.Send(std::string(70 * 1024, 'x')));
            replies[5] = c.ReadLine();
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
    }), E_SUCCESS);
    ControlChannel::Unregister("test.echo");
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(socketPrivate);
    EXPECT_EQ(replies[0], "ok [a] [b c]");
    EXPECT_EQ(replies[1], "error unknown command no.such");
    EXPECT_EQ(replies[2], "ok [multi]");
    EXPECT_EQ(replies[3], "error unterminated quote");
    EXPECT_NE(replies[4].find(" app.foreground"), std::string::npos);
    EXPECT_NE(replies[4].find(" test.echo"), std::string::npos);
    EXPECT_EQ(replies[5], "error line too long");
    // The application's end closes the channel and removes the socket file.
    EXPECT_FALSE(ControlChannel::IsListening());
    EXPECT_NE(access((Root() + "/control.sock").c_str(), F_OK), 0);
}

TEST_F(ControlChannelTest, StopLeavesTheSocketOfALaterRun) {
    // Another run of the same root, started while this one ends, replaced
    // the socket file with its own: ending this one leaves it in place.
    const std::string path = Root() + "/control.sock";
    int later = -1;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // Removes only the name; the channel still listens on its own socket, so the new one can
        // be bound to the same path.
        ASSERT_EQ(unlink(path.c_str()), 0);
        later = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(later, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(later, 1), 0);
    }), E_SUCCESS);
    EXPECT_FALSE(ControlChannel::IsListening());
    // Nobody accepts on the later socket, but connecting succeeds as soon as it listens. This
    // shows that the file is still there and leads to that socket.
    EXPECT_TRUE(Client(path).Connected());
    close(later);
    unlink(path.c_str());
}

TEST_F(ControlChannelTest, HandlerMayStopTheChannel) {
    // Stops the channel while its own command is being run. The "ok" it returns has no connection
    // left to go to, so the client reads an empty line.
    ControlChannel::Register("test.stop", [](const std::vector<std::string>&) {
        ControlChannel::Stop();
        return std::string("ok");
    });
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        bool done = false;
        // Differs from the empty string expected below, so a client that never got as far as
        // reading is noticed.
        std::string reply = "unset";
        std::thread client([&] {
            Client c(Root() + "/control.sock");
            ASSERT_TRUE(c.Send("test.stop\n"));
            reply = c.ReadLine();   // the connection closes without a reply
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
        EXPECT_EQ(reply, "");
        EXPECT_FALSE(ControlChannel::IsListening());
    }), E_SUCCESS);
    ControlChannel::Unregister("test.stop");
}

// A burst of 64 clients connecting at once while the loop is busy: each
// connects without waiting (as a client with a time-out does) and is
// answered.
TEST_F(ControlChannelTest, ABurstOfSixtyFourClientsIsAccepted) {
    constexpr int kClients = 64;
    std::atomic<bool> release{false};
    ControlChannel::Register("test.hold", [&](const std::vector<std::string>&) {
        // Holds the loop, so that nothing is accepted while the burst comes.
        for (int i = 0; i < 20000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::string("ok held");
    });
    int refused = 0, answered = 0;
    std::string held;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        const std::string path = Root() + "/control.sock";
        bool done = false;
        std::thread burst([&] {
            Client holder(path);
            holder.Send("test.hold\n");
            // Gives the loop time to pick up test.hold, so the burst meets a main thread that is
            // already busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::vector<int> fds;
            for (int i = 0; i < kClients; ++i) {
                // A blocking connect would wait while the queue of pending connections is full. A
                // non-blocking one fails at once, so refused counts the clients the queue had no
                // room for.
                int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    ++refused;
                    close(fd);
                    continue;
                }
                fds.push_back(fd);
            }
            // Set only after the last attempt to connect, so the whole burst has to fit into the
            // queue.
            release = true;
            held = holder.ReadLine();
            for (int fd : fds) {
                // Clears the non-blocking flag, so that recv below waits for the reply.
                fcntl(fd, F_SETFL, 0);
                std::string reply;
                char c;
                // "app.state\n" is 10 bytes. MSG_NOSIGNAL turns a closed connection into a failed
                // send; without it SIGPIPE could end the process.
                if (send(fd, "app.state\n", 10, MSG_NOSIGNAL) == 10)
                    while (recv(fd, &c, 1, 0) == 1 && c != '\n') reply += c;
                if (reply == "ok foreground") ++answered;
                close(fd);
            }
            done = true;
        });
        // Longer than the 20 seconds the handler may hold the loop, so even the slowest case is
        // waited for.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }, std::chrono::milliseconds(60000)));
        burst.join();
    }), E_SUCCESS);
    ControlChannel::Unregister("test.hold");
    EXPECT_EQ(held, "ok held");
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(answered, kClients);
}

// A command that answers later holds its connection's next commands, in
// order, while another connection is served; Dispatch in process waits for
// it too.
TEST_F(ControlChannelTest, ACommandMayAnswerLater) {
    ControlChannel::Register("test.later", [](const std::vector<std::string>& args) {
        // The handle under which the answer is given later; 0 means that this command cannot be
        // answered later.
        ControlChannel::Pending pending = ControlChannel::AnswerLater();
        if (pending == 0) return std::string("error cannot wait");
        std::string word = args.empty() ? std::string() : args[0];
        // The handler has returned long before the timer fires, so the handle and the word are
        // captured by value.
        Qel::Host::EventLoop::Current()->AddRealTimer(std::chrono::milliseconds(300), [pending, word] {
            ControlChannel::Answer(pending, "ok later " + word);
            ControlChannel::Answer(pending, "ok twice");   // ignored
        });
        // Once AnswerLater has given a handle, the returned text is not sent; the reply is what
        // Answer passes.
        return std::string("dropped");
    });
    std::string first, second, other, inProcess;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // The answer comes from a timer on this same loop, so Dispatch has to keep the loop
        // turning while it waits.
        inProcess = ControlChannel::Dispatch("test.later here");
        const std::string path = Root() + "/control.sock";
        bool done = false;
        std::thread client([&] {
            Client c(path), d(path);
            // Both commands arrive together, but app.state could be answered at once. Its reply
            // must still come second, as a client matches replies to commands by their order.
            c.Send("test.later a\napp.state\n");
            other = d.Ask("app.state");
            first = c.ReadLine();
            second = c.ReadLine();
            done = true;
        });
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return done; }));
        client.join();
    }), E_SUCCESS);
    ControlChannel::Unregister("test.later");
    EXPECT_EQ(inProcess, "ok later here");
    EXPECT_EQ(other, "ok foreground");
    EXPECT_EQ(first, "ok later a");
    EXPECT_EQ(second, "ok foreground");
}

}  // namespace
