// Every datagram of the agent link byte for byte, and the decoders' refusal
// of datagrams shorter or longer than their layout.

#include <gtest/gtest.h>

#include <string>

#include "agent/BDCommAckParamBase.h"
#include "agent/BDCommReqParamBase.h"
#include "agent/BDCommRespParamBase.h"
#include "protocol/CMirelReqAppBase.h"

#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

std::string Bytes(const ByteBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetPointer()) + b.GetPosition(),
                       static_cast<std::size_t>(b.GetRemaining()));
}

std::string Datagram(const BDCommReqParamBase& request) {
    ByteBuffer out;
    if (request.Serialize(&out) != E_SUCCESS) return "<none>";
    return Bytes(out);
}

// Little-endian int32 and UTF-16 units, as written out by hand.
std::string I(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    return s;
}
std::string U(const std::string& ascii) {
    std::string s;
    for (char c : ascii) {
        s.push_back(c);
        s.push_back('\0');
    }
    return s;
}
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

ByteBuffer* BufferN(const std::string& bytes) {
    auto* b = new ByteBuffer();
    b->Construct(static_cast<int>(bytes.size()));
    b->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    b->Flip();
    return b;
}

TEST(BDCommRequests, EveryRequestDatagramByteForByte) {
    BDCommReqParamCancelDownload cancel;
    cancel.ProductID = String("abc");
    BDCommReqParamCancelDownload pause(MirelAgentWire::BDCOMM_REQTYPE_PAUSE);
    pause.ProductID = String("p1");
    BDCommReqParamTransferMirelConfig transfer;
    BDCommReqParamUxbSession start;
    BDCommReqParamUxbSession stop;
    stop.SetUXBState(0);
    BDCommReqParamManageTempFile list(MirelAgentWire::BDCOMM_REQTYPE_GET_TEMPFILE_LIST);
    BDCommReqParamManageTempFile remove(MirelAgentWire::BDCOMM_REQTYPE_DELETE_TEMPFILE);
    remove.DelFileName = String("t.tmp");
    BDCommReqParamImage image(String("u"), String("pid"));
    BDCommReqParamUpgrade emptyUpgrade;
    BDCommReqParamUpgrade upgrade;
    upgrade.SetDravikDownUri(String("d"));
    upgrade.SetUxbDownUri(String("ux"));
    upgrade.SetDravikContentSize(1000);
    upgrade.SetUxbContentSize(70000);
    BDCommReqParamRegisterRecommendInfo recommend;
    recommend.Gender = 1;
    recommend.AgeGroup = 3;
    recommend.UserId = String("me");
    BDCommReqParamDownload emptyDownload;
    BDCommReqParamDownload download;
    download.AppId = String("A");
    download.OrderId = String("O");
    download.Uri = String("U");
    download.FilePath = String("F");
    download.ProductID = String("P");
    download.IconUrl = String("I");
    download.IconPath = String("J");
    download.AppVersion = String("1.0");
    download.ContentSize = 1234;
    download.InstallSize = -1;
    download.LoadType = 2;
    download.PkgType = 5;
    BDCommReqParamBase unknown(1);

    struct Case {
        const char* name;
        const BDCommReqParamBase& request;
        std::string bytes;
    } cases[] = {
        {"cancel", cancel, B({0, 2}) + I(3) + U("abc")},
        {"pause", pause, B({0, 3}) + I(2) + U("p1")},
        {"transfer settings", transfer, B({0, 4})},
        {"start uxb", start, B({0, 5, 1})},
        {"stop uxb", stop, B({0, 6, 0})},
        {"temp file list", list, B({0, 7})},
        {"delete temp file", remove, B({0, 8}) + I(5) + U("t.tmp")},
        {"image", image, B({0, 9}) + I(1) + I(3) + U("u") + U("pid")},
        {"upgrade, empty", emptyUpgrade, B({6}) + I(0) + I(0) + I(0) + I(0)},
        {"upgrade", upgrade, B({6}) + I(1) + I(2) + U("d") + U("ux") + I(1000) + I(70000)},
        {"recommend info", recommend, B({0, 11}) + I(1) + I(3) + I(2) + U("me")},
        {"download, empty", emptyDownload, B({0, 0}) + std::string(32, '\0') + I(0) + I(0) + B({0, 0})},
        {"download", download,
         B({0, 0}) + I(1) + I(1) + I(1) + I(1) + I(1) + I(1) + I(1) + I(3) + U("AOUFPIJ1.0") + I(1234) + I(-1) +
             B({2, 5})},
        {"type without datagram", unknown, "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Datagram(c.request), c.bytes) << c.name;
    }
    EXPECT_EQ(Datagram(emptyDownload).size(), 44u);
    EXPECT_EQ(Datagram(emptyUpgrade).size(), 17u);
}

TEST(BDCommResponses, BodiesAreReadInDatagramOrder) {
    struct Case {
        const char* name;
        byte type;
        std::string body;
        byte result;
        std::string productId, filePath, installedAppId, delFileName, tempName;
        long downloaded, tempSize, tempTotal;
    } cases[] = {
        {"download", 0, B({0}) + I(2) + I(3) + U("p1") + U("a/b"), 0, "p1", "a/b", "", "", "", 0, 0, 0},
        {"install", 1, B({1}) + I(2) + I(2) + U("p1") + U("id"), 1, "p1", "", "id", "", "", 0, 0, 0},
        {"cancel", 2, B({0}) + I(2) + U("p1") + I(4096), 0, "p1", "", "", "", "", 4096, 0, 0},
        {"pause", 3, B({0}) + I(1) + U("q") + I(7), 0, "q", "", "", "", "", 7, 0, 0},
        {"temp file entry", 7, I(3) + I(2) + U("t1") + I(99), 0, "", "", "", "", "t1", 0, 99, 3},
        {"temp file list empty", 7, I(0), 0, "", "", "", "", "", 0, 0, 0},
        {"delete temp file", 8, B({0}) + I(2) + U("t1"), 0, "", "", "", "t1", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        BDCommRespParamBase response;
        response.RespType = c.type;
        std::unique_ptr<ByteBuffer> buffer(BufferN(c.body));
        ASSERT_EQ(response.Deserialize(buffer.get()), E_SUCCESS) << c.name;
        EXPECT_EQ(response.Result, c.result) << c.name;
        EXPECT_EQ(response.ProductID.ToUtf8(), c.productId) << c.name;
        EXPECT_EQ(response.FilePath.ToUtf8(), c.filePath) << c.name;
        EXPECT_EQ(response.InstalledAppID.ToUtf8(), c.installedAppId) << c.name;
        EXPECT_EQ(response.DelFileName.ToUtf8(), c.delFileName) << c.name;
        EXPECT_EQ(response.TempFileListName.ToUtf8(), c.tempName) << c.name;
        EXPECT_EQ(response.DownloadedSize, c.downloaded) << c.name;
        EXPECT_EQ(response.TempFileListSize, c.tempSize) << c.name;
        EXPECT_EQ(response.TempFileListTotal, c.tempTotal) << c.name;

        // One byte short or one byte too many: refused.
        for (const std::string& bad : {c.body.substr(0, c.body.size() - 1), c.body + "x"}) {
            BDCommRespParamBase broken;
            broken.RespType = c.type;
            std::unique_ptr<ByteBuffer> badBuffer(BufferN(bad));
            EXPECT_EQ(broken.Deserialize(badBuffer.get()), E_INVALID_FORMAT) << c.name;
        }
    }
}

TEST(BDCommResponses, OversizedCountIsRefused) {
    BDCommRespParamBase response;
    response.RespType = 2;
    std::unique_ptr<ByteBuffer> buffer(BufferN(B({0}) + I(0x7FFFFFFF) + U("p") + I(1)));
    EXPECT_EQ(response.Deserialize(buffer.get()), E_INVALID_FORMAT);
    BDCommRespParamBase negative;
    negative.RespType = 8;
    std::unique_ptr<ByteBuffer> second(BufferN(B({0}) + I(-2)));
    EXPECT_EQ(negative.Deserialize(second.get()), E_INVALID_FORMAT);
}

TEST(BDCommAcks, AcknowledgementsAndShortMessages) {
    struct Case {
        byte respType;
        std::string bytes;
    } acks[] = {{11, B({3, 11, 0})}, {19, B({3, 19, 0})}, {18, B({3, 18, 0})}, {10, ""}, {20, ""}};
    for (const Case& c : acks) {
        BDCommRespParamBase ack;
        ack.RespType = c.respType;
        ByteBuffer out;
        ASSERT_EQ(ack.Serialize(&out), E_SUCCESS);
        EXPECT_EQ(out.GetPointer() ? Bytes(out) : std::string(), c.bytes) << int(c.respType);
    }
    BDCommAckParamBase ack(16, 0);
    ByteBuffer out;
    ASSERT_EQ(ack.Serialize(&out), E_SUCCESS);
    EXPECT_EQ(Bytes(out), B({3, 16, 0}));

    BDCommAckParamBase read;
    std::unique_ptr<ByteBuffer> body(BufferN(B({16, 1})));
    ASSERT_EQ(read.Deserialize(body.get()), E_SUCCESS);
    EXPECT_EQ(read.AckType, 16);
    EXPECT_EQ(read.AckResult, 1);
    std::unique_ptr<ByteBuffer> shortAck(BufferN(B({16})));
    EXPECT_EQ(read.Deserialize(shortAck.get()), E_INVALID_FORMAT);

    std::unique_ptr<ByteBuffer> awake(BDCommAwakeParamBase().SerializeN());
    ASSERT_NE(awake, nullptr);
    EXPECT_EQ(Bytes(*awake), B({4}));

    BDCommNotifyParamBase notify;
    std::unique_ptr<ByteBuffer> progress(BufferN(B({0}) + I(2) + U("p9") + I(42)));
    ASSERT_EQ(notify.Deserialize(progress.get()), E_SUCCESS);
    EXPECT_EQ(notify.ReportType, 0);
    EXPECT_EQ(notify.ProductID.ToUtf8(), "p9");
    EXPECT_EQ(notify.DownSize, 42);
    std::unique_ptr<ByteBuffer> cut(BufferN(B({0}) + I(2) + U("p9") + B({42, 0})));
    EXPECT_EQ(notify.Deserialize(cut.get()), E_INVALID_FORMAT);
}

TEST(BDCommUxbSession, PendingJobRecordFillsAnApplicationRequest) {
    namespace R = MirelAgentWire::Record;
    std::string record(R::SIZE, '\0');
    record[R::STATUS] = static_cast<char>(-1);
    MirelAgentWire::PutSlotText(record, R::URI, R::URI_SIZE, u"http://x/app.oap");
    MirelAgentWire::PutSlotText(record, R::NAME, R::NAME_SIZE, u"Game");
    MirelAgentWire::PutSlotText(record, R::PRODUCT_ID, R::PRODUCT_ID_SIZE, u"P100");
    MirelAgentWire::PutSlotText(record, R::APP_ID, R::APP_ID_SIZE, u"app1");
    MirelAgentWire::PutSlotText(record, R::ORDER_ID, R::ORDER_ID_SIZE, u"ord");
    MirelAgentWire::PutSlotText(record, R::ICON_URL, R::ICON_URL_SIZE, u"http://x/i.png");
    MirelAgentWire::PutSlotText(record, R::ICON_PATH, R::ICON_PATH_SIZE, u"/Home/Img/i.png");
    MirelAgentWire::PutSlotInt32(record, R::CONTENT_SIZE, 5000);
    MirelAgentWire::PutSlotInt32(record, R::PERCENTAGE, 40);
    MirelAgentWire::PutSlotInt32(record, R::INSTALL_SIZE, 9000);

    Qel::Base::Collection::ArrayList jobs(Qel::Base::Collection::ElementOwnership::Owned);
    jobs.Construct(4);
    BDCommRespParamUxbSession session(&jobs);
    session.SetTotalListCount(1);
    session.SetcurrentListCount(1);
    std::unique_ptr<ByteBuffer> buffer(BufferN(record));
    ASSERT_EQ(session.Deserialize(buffer.get()), E_SUCCESS);
    ASSERT_EQ(jobs.GetCount(), 1);
    auto* job = dynamic_cast<CMirelReqAppBase*>(jobs.GetAt(0));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetAppUri().ToUtf8(), "http://x/app.oap");
    EXPECT_EQ(job->GetAppName().ToUtf8(), "Game");
    EXPECT_EQ(job->GetProductId().ToUtf8(), "P100");
    EXPECT_EQ(job->GetAppId().ToUtf8(), "app1");
    EXPECT_EQ(job->GetOrderId().ToUtf8(), "ord");
    EXPECT_EQ(job->GetIconUrl().ToUtf8(), "http://x/i.png");
    EXPECT_EQ(job->GetIconPath().ToUtf8(), "/Home/Img/i.png");
    EXPECT_EQ(job->contentSize, 5000.0);
    EXPECT_EQ(job->installSize, 9000);
    EXPECT_EQ(job->downloadPercentage, 40);
    EXPECT_EQ(job->reqStatus, CMirelReqAppBase::REQ_STATUS_NONE);

    std::unique_ptr<ByteBuffer> shortRecord(BufferN(record.substr(1)));
    EXPECT_EQ(session.Deserialize(shortRecord.get()), E_INVALID_FORMAT);
    BDCommRespParamUxbSession none(&jobs);
    EXPECT_EQ(none.Deserialize(shortRecord.get()), E_SUCCESS);   // total 0: nothing read
    EXPECT_EQ(none.Deserialize(nullptr), E_FAILURE);
    EXPECT_EQ(jobs.GetCount(), 1);
}

}  // namespace
