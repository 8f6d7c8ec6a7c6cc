// SMS, push and e-mail on this host: outbox records, injection through the
// launcher's control socket, registration and the unread spool.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Messaging/EmailManager.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Messaging/SmsManager.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Messaging;
using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;

namespace {

// Sends one command line over the control socket from another thread (the
// main loop serves the socket) and keeps the reply line.
class SocketCommand {
public:
    explicit SocketCommand(const std::string& line) : thread_([this, line] { reply_ = Run(line); done_ = true; }) {}
    ~SocketCommand() { thread_.join(); }
    bool Done() const { return done_; }
    const std::string& Reply() const { return reply_; }

private:
    static std::string Run(const std::string& line) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = ControlChannel::GetSocketPath();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return "connect failed";
        }
        std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            close(fd);
            return "write failed";
        }
        std::string reply;
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n') reply += c;
        close(fd);
        return reply;
    }

    std::string reply_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class MessagingTest : public qeltest::HostRootTest {
protected:
    std::vector<std::string> Records(const std::string& folder) const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(HostPath("Messaging/" + folder), ignored)) {
            names.push_back(entry.path().string());
        }
        return names;
    }
};

struct SmsRecorder : ISmsListener, ISmsEventListener, ISmsMessageEventListener {
    std::vector<result> sent;
    std::vector<std::pair<int, std::string>> onPort;
    std::vector<std::pair<std::string, std::string>> received;   // sender, text
    void OnSmsMessageSent(result r) override { sent.push_back(r); }
    void OnSmsMessageReceived(int port, const DateTime& when, const SmsMessage& message) override {
        onPort.emplace_back(port, message.GetText().ToUtf8());
    }
    void OnSmsMessageReceived(SmsMessage* pMessage) override {
        std::unique_ptr<SmsMessage> message(pMessage);
        received.emplace_back(message->GetSenderAddress().ToUtf8(), message->GetText().ToUtf8());
    }
};

TEST_F(MessagingTest, SmsInjectedThroughTheControlSocketReachesTheListeners) {
    SmsRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  ASSERT_TRUE(ControlChannel::IsListening());
                  SmsManager sms;
                  ASSERT_EQ(sms.Construct(recorder), E_SUCCESS);
                  ASSERT_EQ(sms.AddSmsMessageEventListener(recorder), E_SUCCESS);
                  ASSERT_EQ(sms.AddSmsEventListener(5000, recorder), E_SUCCESS);
                  EXPECT_EQ(sms.AddSmsEventListener(5000, recorder), E_OBJ_ALREADY_EXIST);
                  {
                      SocketCommand command("sms +15550001 \"code 1234 for you\"");
                      ASSERT_TRUE(qeltest::RunLoopUntil([&] { return command.Done() && !recorder.received.empty(); }));
                      EXPECT_EQ(command.Reply(), "ok");
                  }
                  {
                      SocketCommand command("sms +15550002 //SVwake//VS 5000");
                      ASSERT_TRUE(qeltest::RunLoopUntil([&] { return command.Done() && !recorder.onPort.empty(); }));
                  }
                  // Nobody listens on that port, or for messages without one.
                  EXPECT_EQ(ControlChannel::Dispatch("sms +15550003 lost 5001"),
                            "error no listener receives sms on port 5001");
                  sms.RemoveSmsMessageEventListener(recorder);
                  EXPECT_EQ(ControlChannel::Dispatch("sms +15550003 lost"), "error no listener receives sms");
                  SocketCommand wrong("sms +15550002 text 99999");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return wrong.Done(); }));
                  EXPECT_EQ(wrong.Reply(), "error usage: sms <from> <text> [port]");
              }),
              E_SUCCESS);
    ASSERT_EQ(recorder.received.size(), 1u);   // the port message went to the port listener only
    EXPECT_EQ(recorder.received[0], (std::pair<std::string, std::string>{"+15550001", "code 1234 for you"}));
    EXPECT_EQ(recorder.onPort, (std::vector<std::pair<int, std::string>>{{5000, "//SVwake//VS"}}));
}

TEST_F(MessagingTest, SendingRecordsTheMessageAndLoopsBackToTheOwnNumber) {
    SmsRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  SmsManager sms;
                  SmsMessage message;
                  RecipientList recipients;
                  EXPECT_EQ(sms.Send(message, recipients, false), E_INVALID_STATE);
                  ASSERT_EQ(sms.Construct(recorder), E_SUCCESS);
                  sms.AddSmsMessageEventListener(recorder);
                  message.SetText(String("verify 42"));
                  EXPECT_EQ(sms.Send(message, recipients, false), E_INVALID_ARG);
                  EXPECT_EQ(recipients.Add(RECIPIENT_TYPE_TO, String("")), E_INVALID_ARG);
                  recipients.Add(RECIPIENT_TYPE_TO, String(DeviceProfile::Get("device.phone_number").c_str()));
                  ASSERT_EQ(sms.Send(message, recipients, true), E_SUCCESS);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.sent.empty() && !recorder.received.empty(); }));
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.sent, std::vector<result>{E_SUCCESS});
    EXPECT_EQ(recorder.received[0].second, "verify 42");
    auto outbox = Records("Outbox");
    ASSERT_EQ(outbox.size(), 1u);
    std::string record = ReadFile(outbox[0].substr(Root().size() + 1));
    EXPECT_NE(record.find("to: " + DeviceProfile::Get("device.phone_number") + "\n"), std::string::npos);
    EXPECT_NE(record.find("verify 42"), std::string::npos);
}

struct PushRecorder : IPushManagerListener, IPushEventListener {
    std::vector<std::string> tokens;
    std::vector<RequestId> registered;
    int unregistered = 0;
    std::vector<std::string> messages;
    void OnPushServiceRegistered(RequestId reqId, const String& token, result r, const String&, const String&) override {
        registered.push_back(reqId);
        if (r == E_SUCCESS) tokens.push_back(token.ToUtf8());
    }
    void OnPushServiceUnregistered(RequestId, result r, const String&, const String&) override { ++unregistered; }
    void OnPushMessageReceived(const PushMessage& message) override { messages.push_back(message.GetText().ToUtf8()); }
};

TEST_F(MessagingTest, PushRegistersAndReceivesThroughTheControlSocket) {
    PushRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  ASSERT_EQ(push.Construct(recorder, recorder), E_SUCCESS);
                  RequestId first = 0, second = 0;
                  ASSERT_EQ(push.RegisterPushService(first), E_SUCCESS);
                  ASSERT_EQ(push.RegisterPushService(second), E_SUCCESS);
                  EXPECT_NE(first, second);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.tokens.size() == 2; }));
                  EXPECT_EQ(recorder.registered, (std::vector<RequestId>{first, second}));

                  SocketCommand command("push \"{action=n;id=7}\"");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return command.Done() && !recorder.messages.empty(); }));
                  EXPECT_EQ(command.Reply(), "ok");

                  RequestId third = 0;
                  ASSERT_EQ(push.UnregisterPushService(third), E_SUCCESS);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.unregistered == 1; }));
              }),
              E_SUCCESS);
    EXPECT_GT(recorder.tokens[0].size(), 10u);
    EXPECT_EQ(recorder.tokens[0], recorder.tokens[1]);   // one registration id per application
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"{action=n;id=7}"});
    EXPECT_TRUE(Records("Push/Unread").empty());
}

TEST_F(MessagingTest, PushWhileNotRunningIsSpooledAndHandedOutOnce) {
    ASSERT_EQ(PushManager::InjectPushMessage(String("first")), E_SUCCESS);
    ASSERT_EQ(PushManager::InjectPushMessage(String("second \xED\x95\x9C")), E_SUCCESS);
    ASSERT_EQ(Records("Push/Unread").size(), 2u);
    PushRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  push.Construct(recorder, recorder);
                  std::unique_ptr<Collection::IList> unread(push.GetUnreadMessagesN());
                  ASSERT_NE(unread, nullptr);
                  ASSERT_EQ(unread->GetCount(), 2);
                  EXPECT_EQ(static_cast<PushMessage*>(unread->GetAt(0))->GetText(), String("first"));
                  EXPECT_EQ(static_cast<PushMessage*>(unread->GetAt(1))->GetText(), String("second \xED\x95\x9C"));
                  EXPECT_GE(static_cast<PushMessage*>(unread->GetAt(0))->GetReceivedTime().GetYear(), 2024);
                  unread->RemoveAll(true);
                  std::unique_ptr<Collection::IList> again(push.GetUnreadMessagesN());
                  EXPECT_EQ(again->GetCount(), 0);
              }),
              E_SUCCESS);
    EXPECT_TRUE(recorder.messages.empty());
}

// A long spool handed out a part at a time: the oldest first, each once,
// the rest left unread for the next call (and for the next start).
TEST_F(MessagingTest, UnreadPushesAreHandedOutAPartAtATime) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(PushManager::InjectPushMessage(String::FromUtf8("p" + std::to_string(i))), E_SUCCESS);
    PushRecorder recorder;
    std::vector<std::string> taken;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  push.Construct(recorder, recorder);
                  std::unique_ptr<Collection::IList> part(push.GetUnreadMessagesN(2));
                  ASSERT_EQ(part->GetCount(), 2);
                  for (int i = 0; i < part->GetCount(); ++i)
                      taken.push_back(static_cast<PushMessage*>(part->GetAt(i))->GetText().ToUtf8());
                  part->RemoveAll(true);
                  EXPECT_EQ(Records("Push/Unread").size(), 3u);
              }),
              E_SUCCESS);
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  push.Construct(recorder, recorder);
                  for (int count : {2, 2}) {
                      std::unique_ptr<Collection::IList> part(push.GetUnreadMessagesN(count));
                      for (int i = 0; i < part->GetCount(); ++i)
                          taken.push_back(static_cast<PushMessage*>(part->GetAt(i))->GetText().ToUtf8());
                      part->RemoveAll(true);
                  }
              }),
              E_SUCCESS);
    EXPECT_EQ(taken, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));
    EXPECT_TRUE(Records("Push/Unread").empty());
}

// A listener that cannot take a push now leaves it unread: its sender hears
// "ok unread", and the next start's GetUnreadMessagesN hands it out once,
// or again when the listener puts it back.
struct DeferringRecorder : PushRecorder {
    PushManager* manager = nullptr;
    void OnPushMessageReceived(const PushMessage& message) override {
        PushRecorder::OnPushMessageReceived(message);
        if (message.GetText().ToUtf8().rfind("later", 0) == 0) EXPECT_EQ(manager->LeaveUnread(message), E_SUCCESS);
    }
};

TEST_F(MessagingTest, PushLeftUnreadStaysForTheNextStart) {
    DeferringRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  ASSERT_EQ(push.LeaveUnread(PushMessage(String("x"), DateTime())), E_INVALID_STATE);
                  ASSERT_EQ(push.Construct(recorder, recorder), E_SUCCESS);
                  recorder.manager = &push;
                  for (auto [line, reply] : {std::pair{"push later-1", "ok unread"}, std::pair{"push now", "ok"}}) {
                      SocketCommand command(line);
                      ASSERT_TRUE(qeltest::RunLoopUntil([&] { return command.Done(); }));
                      EXPECT_EQ(command.Reply(), reply) << line;
                  }
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"later-1", "now"}));
    EXPECT_EQ(Records("Push/Unread").size(), 1u);
    EXPECT_TRUE(Records("Push/Delivering").empty());

    // The next start: handed out once, put back, handed out again, then gone.
    PushRecorder next;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  ASSERT_EQ(push.Construct(next, next), E_SUCCESS);
                  for (int round = 0; round < 2; ++round) {
                      std::unique_ptr<Collection::IList> unread(push.GetUnreadMessagesN());
                      ASSERT_EQ(unread->GetCount(), 1) << round;
                      auto* message = static_cast<PushMessage*>(unread->GetAt(0));
                      EXPECT_EQ(message->GetText(), String("later-1"));
                      EXPECT_GE(message->GetReceivedTime().GetYear(), 2024);
                      if (round == 0) EXPECT_EQ(push.LeaveUnread(*message), E_SUCCESS);
                      unread->RemoveAll(true);
                  }
                  std::unique_ptr<Collection::IList> none(push.GetUnreadMessagesN());
                  EXPECT_EQ(none->GetCount(), 0);
              }),
              E_SUCCESS);
    EXPECT_TRUE(next.messages.empty());
}

class PushFullStorageTest : public MessagingTest,
                            public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// With 1024 bytes of room (a file-size limit, or a really full disk) a push
// that cannot be kept is refused as storage full, naming what the write met,
// and leaves no part of itself behind; a smaller one fits.
TEST_P(PushFullStorageTest, APushThatCannotBeKeptIsRefusedAsStorageFull) {
    struct Case {
        std::size_t length;
        std::string reply;
        std::size_t kept;
    };
    const std::string full =
        std::string("error E_STORAGE_FULL the push was not kept (nor delivered): writing it to Messaging/Push/Unread "
                    "met ") +
        (GetParam() == qeltest::FullStorageKind::FULL_DISK ? "a full disk (No space left on device)"
                                                           : "the file-size limit (File too large)");
    for (const Case& c : {Case{4000, full, 0}, Case{10, "ok", 1}}) {
        qeltest::FullStorage storage(GetParam(), Root());
        storage.Fill(1024);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        pid_t child = ::fork();
        if (child == 0) {
            std::string reply = ControlChannel::Dispatch("push " + std::string(c.length, 'p'));
            ssize_t written = ::write(pipe[1], reply.data(), reply.size());
            ::_exit(written == static_cast<ssize_t>(reply.size()) ? 0 : 1);
        }
        ::close(pipe[1]);
        std::string reply;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, n);
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        storage.Empty();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.length;
        EXPECT_EQ(reply, c.reply) << c.length;
        EXPECT_EQ(Records("Push/Unread").size(), c.kept) << c.length;
    }
}

QELTEST_ON_EACH_FULL_STORAGE(PushFullStorageTest);

TEST_F(MessagingTest, PushRefusedWhenTheServiceIsUnavailable) {
    DeviceProfile::Set("push.available", "false");
    PushRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PushManager push;
                  push.Construct(recorder, recorder);
                  RequestId id = -1;
                  EXPECT_EQ(push.RegisterPushService(id), E_SERVICE_UNAVAILABLE);
                  EXPECT_EQ(id, -1);
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
              }),
              E_SUCCESS);
    EXPECT_TRUE(recorder.registered.empty());   // a refused request gets no callback
}

TEST_F(MessagingTest, NothingReachesAManagerDeletedBeforeItsAnswer) {
    PushRecorder recorder;
    SmsRecorder sms;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  auto push = std::make_unique<PushManager>();
                  push->Construct(recorder, recorder);
                  RequestId id = 0;
                  ASSERT_EQ(push->RegisterPushService(id), E_SUCCESS);
                  auto sender = std::make_unique<SmsManager>();
                  sender->Construct(sms);
                  SmsMessage message;
                  message.SetText(String("bye"));
                  RecipientList to;
                  to.Add(RECIPIENT_TYPE_TO, String("+15550003"));
                  ASSERT_EQ(sender->Send(message, to, false), E_SUCCESS);
                  push.reset();
                  sender.reset();
                  qeltest::RunLoopFor(std::chrono::milliseconds(100));
              }),
              E_SUCCESS);
    EXPECT_TRUE(recorder.registered.empty());
    EXPECT_TRUE(sms.sent.empty());
}

TEST_F(MessagingTest, IncomingSmsNeedsARunningApplication) {
    EXPECT_EQ(SmsManager::InjectIncomingSms(String("+1"), String("lost?")), E_INVALID_STATE);
    EXPECT_EQ(ControlChannel::Dispatch("sms +1 hello"), "error E_INVALID_STATE");
}

struct MailRecorder : IEmailListener {
    std::vector<result> sent;
    void OnEmailMessageSent(result r) override { sent.push_back(r); }
};

TEST_F(MessagingTest, EmailIsRecordedOrRefusedWithoutAnAccount) {
    MailRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  EmailManager mail;
                  ASSERT_EQ(mail.Construct(recorder), E_SUCCESS);
                  EmailMessage message;
                  message.SetSubject(String("Photos"));
                  message.SetText(String("See attached."));
                  message.AddAttachment(String("/Media/Images/a.jpg"));
                  RecipientList recipients;
                  EXPECT_EQ(mail.Send(message, recipients, false), E_INVALID_ARG);
                  recipients.Add(RECIPIENT_TYPE_TO, String("friend@example.com"));
                  recipients.Add(RECIPIENT_TYPE_CC, String("other@example.com"));
                  ASSERT_EQ(mail.Send(message, recipients, false), E_SUCCESS);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.sent.empty(); }));

                  DeviceProfile::Set("email.account", "");
                  EXPECT_EQ(mail.Send(message, recipients, false), static_cast<result>(0xA0000773));
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.sent, std::vector<result>{E_SUCCESS});
    auto outbox = Records("Outbox");
    ASSERT_EQ(outbox.size(), 1u);
    std::string record = ReadFile(outbox[0].substr(Root().size() + 1));
    EXPECT_NE(record.find("cc: other@example.com\n"), std::string::npos);
    EXPECT_NE(record.find("attachment: /Media/Images/a.jpg\n"), std::string::npos);
}

}  // namespace
