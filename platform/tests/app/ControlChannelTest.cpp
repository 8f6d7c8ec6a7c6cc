#include "Qel/Host/ControlChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "Qel/App/Application.h"
#include "qeltest/ChannelClient.h"
#include "qeltest/QelTest.h"

using Qel::Host::ControlChannel;

namespace {

// A client on its own thread, as a test driver or a person would be.
using Client = qeltest::ChannelClient;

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
        if (c.ok) EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST_F(ControlChannelTest, CommandsOverTheSocketRunOnTheMainLoop) {
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = false;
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
        socketPrivate = (st.st_mode & 0077) == 0;
        bool done = false;
        std::thread client([&] {
            Client c(path);
            ASSERT_TRUE(c.Connected());
            // Two commands in one write, one split over two writes.
            ASSERT_TRUE(c.Send("test.echo a \"b c\"\nno.such\n"));
            replies[0] = c.ReadLine();
            replies[1] = c.ReadLine();
            ASSERT_TRUE(c.Send("test.ec"));
            ASSERT_TRUE(c.Send("ho multi\r\n"));
            replies[2] = c.ReadLine();
            ASSERT_TRUE(c.Send("test.echo \"open\n"));
            replies[3] = c.ReadLine();
            ASSERT_TRUE(c.Send("help\n"));
            replies[4] = c.ReadLine();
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
        ASSERT_EQ(unlink(path.c_str()), 0);
        later = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(later, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(later, 1), 0);
    }), E_SUCCESS);
    EXPECT_FALSE(ControlChannel::IsListening());
    EXPECT_TRUE(Client(path).Connected());
    close(later);
    unlink(path.c_str());
}

TEST_F(ControlChannelTest, HandlerMayStopTheChannel) {
    ControlChannel::Register("test.stop", [](const std::vector<std::string>&) {
        ControlChannel::Stop();
        return std::string("ok");
    });
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        bool done = false;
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

}  // namespace
