// The chat protocol's messages against protoc, which reads the same schema
// on its own: the client's bytes decode to the expected text, and bytes
// written from text parse into the expected fields.
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QMRGPB.pb.h"
#include "qeltest/QelTest.h"

using namespace com::nrw::qmr::common;

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Serialises as the chat core does: a buffer of exactly ByteSize bytes.
std::string Encode(const google::protobuf::Message& message) {
    std::string buffer(message.ByteSizeLong(), '\0');
    google::protobuf::io::ArrayOutputStream out(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_TRUE(message.SerializeToZeroCopyStream(&out));
    return buffer;
}

bool Decode(const std::string& bytes, google::protobuf::Message& message) {
    google::protobuf::io::ArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
    return message.ParseFromZeroCopyStream(&in);
}

class QMRGPBTest : public qeltest::HostRootTest {
protected:
    // protoc --decode of the bytes as the named message, one line.
    std::string ProtocDecode(const std::string& type, const std::string& bytes) {
        std::string file = Root() + "/message.bin";
        std::ofstream(file, std::ios::binary) << bytes;
        return qeltest::RunShell("protoc -I " PARLO_PROTO_DIR " --decode=com.nrw.qmr.common." + type +
                                 " QMRGPB.proto < " + file + " | tr -s ' \\n' ' ' | sed 's/ $//'");
    }
    // protoc --encode of the text form as the named message.
    std::string ProtocEncode(const std::string& type, const std::string& text) {
        std::string in = Root() + "/message.txt", out = Root() + "/encoded.bin";
        std::ofstream(in) << text;
        qeltest::RunShell("protoc -I " PARLO_PROTO_DIR " --encode=com.nrw.qmr.common." + type + " QMRGPB.proto < " +
                          in + " > " + out);
        std::ifstream file(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(QMRGPBTest, TheClientsMessagesDecodeWithProtoc) {
    NicknameRequest nickname;
    nickname.set_msgid(1);
    nickname.add_user("abc");
    EXPECT_EQ(Hex(Encode(nickname)), "08 01 12 03 61 62 63");

    ChatRequest chat;
    chat.set_msgid(-5);
    chat.set_msgtype(MSG_MEDIA);
    chat.set_chattype(CHAT_GROUP);
    chat.set_sessionid("s1");
    chat.add_receiver("+491");
    chat.add_receiver("+492");
    chat.set_chatmsg("h\xc3\xa9");
    chat.set_whisperreceiver("w");
    EXPECT_EQ(ProtocDecode("ChatRequest", Encode(chat)),
              "MsgID: -5 MsgType: MSG_MEDIA ChatType: CHAT_GROUP SessionID: \"s1\" Receiver: \"+491\" "
              "Receiver: \"+492\" ChatMsg: \"h\\303\\251\" WhisperReceiver: \"w\"");

    DeliveryChatReply delivery;
    delivery.set_uid("u1");
    DeliveryChatReplyItem* item = delivery.add_deliverychatreplyitems();
    item->set_msgid(9);
    item->set_msgtype(MSG_TEXT);
    delivery.mutable_result()->set_resultcode(-1);
    EXPECT_EQ(ProtocDecode("DeliveryChatReply", Encode(delivery)),
              "UID: \"u1\" DeliveryChatReplyItems { MsgID: 9 MsgType: MSG_TEXT } Result { ResultCode: -1 }");
    // -1 takes ten varint bytes after its key.
    Result minusOne;
    minusOne.set_resultcode(-1);
    EXPECT_EQ(Hex(Encode(minusOne)), "08 ff ff ff ff ff ff ff ff ff 01");
    EXPECT_EQ(Encode(AnswerBackReply()), "");
}

TEST_F(QMRGPBTest, TheServersMessagesParseFromProtocsBytes) {
    InitChatReply init;
    ASSERT_TRUE(Decode(ProtocEncode("InitChatReply", "MsgID: 3 SessionID: \"abc\" MsgReceivedTime: 1400000000000 "
                                                     "ServerInfo { Address: \"m1\" Port: 5222 } "
                                                     "Result { ResultCode: 200 ResultMsg: \"ok\" }"),
                       init));
    EXPECT_EQ(init.msgid(), 3);
    EXPECT_EQ(init.sessionid(), "abc");
    EXPECT_EQ(init.serverinfo().port(), 5222);
    EXPECT_EQ(init.result().resultmsg(), "ok");

    DeliveryChat delivery;
    ASSERT_TRUE(Decode(ProtocEncode("DeliveryChat", "SessionID: \"s\" InboxMessage { Sender: \"a\" Receivers: \"b\" "
                                                    "Receivers: \"c\" MsgID: 7 ChatType: CHAT_BROADCAST }"),
                       delivery));
    ASSERT_EQ(delivery.inboxmessage_size(), 1);
    EXPECT_EQ(delivery.inboxmessage(0).receivers_size(), 2);
    EXPECT_EQ(delivery.inboxmessage(0).chattype(), CHAT_BROADCAST);
    EXPECT_FALSE(delivery.has_hasmoreresult());
    EXPECT_FALSE(delivery.hasmoreresult());

    // A reply without its result reads the default one.
    EndChatReply end;
    ASSERT_TRUE(Decode(ProtocEncode("EndChatReply", "MsgID: 4"), end));
    EXPECT_FALSE(end.has_result());
    EXPECT_EQ(end.result().resultcode(), 0);
    EXPECT_EQ(end.result().resultmsg(), "");
}

TEST_F(QMRGPBTest, UnknownFieldsEnumsAndDoubledFieldsRoundTrip) {
    // ChatType 5 in an InboxMessage: absent after parsing, written again
    // after the known fields.
    InboxMessage inbox;
    ASSERT_TRUE(Decode(std::string("\x0a\x01x\x38\x05", 5), inbox));
    EXPECT_FALSE(inbox.has_chattype());
    EXPECT_EQ(inbox.chattype(), CHAT_ONE_TO_ONE);
    inbox.set_msgid(2);
    EXPECT_EQ(Hex(Encode(inbox)), "0a 01 78 18 02 38 05");
    // An unknown field 99 in a ChatReply survives after the known fields.
    ChatReply reply;
    std::string unknown = "\x98\x06\x2a";   // field 99, varint 42
    ASSERT_TRUE(Decode(unknown + std::string("\x08\x01", 2), reply));
    EXPECT_EQ(reply.msgid(), 1);
    EXPECT_EQ(Hex(Encode(reply)), "08 01 98 06 2a");
    // MsgID twice: the last counts; Receiver twice: two elements in order.
    ChatRequest chat;
    ASSERT_TRUE(Decode(std::string("\x08\x05\x32\x01" "a" "\x08\x07\x32\x01" "b", 10), chat));
    EXPECT_EQ(chat.msgid(), 7);
    ASSERT_EQ(chat.receiver_size(), 2);
    EXPECT_EQ(chat.receiver(0), "a");
    EXPECT_EQ(chat.receiver(1), "b");
    // Empty input is a message with nothing set; truncated input fails.
    NicknameReply empty;
    EXPECT_TRUE(Decode("", empty));
    EXPECT_EQ(empty.nickname_size(), 0);
    EXPECT_FALSE(Decode(std::string("\x12\x05" "ab", 4), empty));
    EXPECT_TRUE(ChatType_IsValid(2));
    EXPECT_FALSE(ChatType_IsValid(3));
    EXPECT_FALSE(ChangeStatus_IsValid(-1));
}

}  // namespace
