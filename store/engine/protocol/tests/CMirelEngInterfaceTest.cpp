// The engine facade as the store protocol uses it: store requests become
// request files queued under their transaction ids, completions reach the
// callbacks in order and end their transactions.

#include "CMirelEngInterface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/resource.h>

#include <csignal>

#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "protocol/tests/MirelRequestFixture.h"

#include "Qel/Io/Directory.h"

using Qel::Base::String;

namespace {

struct Completion {
    int callback;
    EMirelInterfaceType type;
    int transactionId;
};

class RecordingCallback : public IMirelEngInterfaceCb {
public:
    RecordingCallback(int id, std::vector<Completion>& log) : id_(id), log_(log) {}
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override {
        log_.push_back({id_, type, response->GetTransactionId()});
        if (onComplete) onComplete();
    }
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    std::function<void()> onComplete;

private:
    int id_;
    std::vector<Completion>& log_;
};

class CMirelEngInterfaceTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
        ASSERT_EQ(Qel::Io::Directory::Create(String("/Home/Doc"), true), E_SUCCESS);
    }

    bool RequestFileExists(int transactionId) {
        return std::ifstream(HostPath("Home/Doc/request_" + std::to_string(transactionId) + ".xml")).good();
    }

    CMirelEngInterface engine;
    std::vector<Completion> completions;
};

}  // namespace

TEST_F(CMirelEngInterfaceTest, StoreRequestIsWrittenAndQueuedUnderItsTransactionId) {
    CMirelReqXmlProductDetails detail;
    detail.SetFunctionId(EMirelXmlFunction_productDetail);
    detail.SetTransactionId(17);
    EXPECT_EQ(engine.SendRequest(EMirelInterface_Xml, &detail), E_SUCCESS);
    ASSERT_NE(engine.FindPending(17), nullptr);
    EXPECT_EQ(engine.FindPending(17)->filePath, String("/Home/Doc/request_17.xml"));
    EXPECT_FALSE(engine.FindPending(17)->secure);
    EXPECT_TRUE(RequestFileExists(17));

    CMirelReqXmlLogin login;
    login.SetFunctionId(EMirelXmlFunction_login);
    login.SetTransactionId(18);
    EXPECT_EQ(engine.SendRequest(EMirelInterface_Xml, &login), E_SUCCESS);
    ASSERT_NE(engine.FindPending(18), nullptr);
    EXPECT_TRUE(engine.FindPending(18)->secure);
    EXPECT_EQ(engine.GetPendingCount(), 2);
}

TEST_F(CMirelEngInterfaceTest, DocumentFolderWithoutTrailingSlashGetsOne) {
    ASSERT_TRUE(Config().SetDocFolder(String("/Home/Doc"), false));
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    request.SetTransactionId(2);
    ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
    EXPECT_EQ(engine.FindPending(2)->filePath, String("/Home/Doc/request_2.xml"));
}

TEST_F(CMirelEngInterfaceTest, SameTransactionIdReplacesTheQueuedEntry) {
    CMirelReqXmlBase first;
    first.SetFunctionId(EMirelXmlFunction_logOut);
    first.SetTransactionId(5);
    CMirelReqXmlLogin second;
    second.SetFunctionId(EMirelXmlFunction_login);
    second.SetTransactionId(5);
    ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &first), E_SUCCESS);
    ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &second), E_SUCCESS);
    EXPECT_EQ(engine.GetPendingCount(), 1);
    EXPECT_EQ(engine.FindPending(5)->functionId, EMirelXmlFunction_login);
    EXPECT_TRUE(RequestFileExists(5));
}

TEST_F(CMirelEngInterfaceTest, RefusedRequestKinds) {
    CMirelReqXmlBase request;
    EXPECT_EQ(engine.SendRequest(static_cast<EMirelInterfaceType>(5), &request), E_FAILURE);
    CMirelReqImgBase image;
    // An image without a URL names no file in the image folder.
    EXPECT_EQ(engine.SendRequest(EMirelInterface_Img, &image), E_INVALID_ARG);
    EXPECT_EQ(engine.SendRequest(EMirelInterface_App, &image), E_INVALID_ARG);
    EXPECT_EQ(engine.SendRequest(EMirelInterface_Xml, &image), E_INVALID_ARG);
    EXPECT_EQ(engine.SendRequest(EMirelInterface_Xml, nullptr), E_INVALID_ARG);
    EXPECT_EQ(engine.GetPendingCount(), 0);
}

TEST_F(CMirelEngInterfaceTest, RequestFileThatCannotBeWrittenIsNotQueued) {
    ASSERT_TRUE(Config().SetDocFolder(String("/Home/Missing/"), false));
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    request.SetTransactionId(9);
    EXPECT_NE(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);
    EXPECT_EQ(engine.FindPending(9), nullptr);
}

TEST_F(CMirelEngInterfaceTest, CallbacksRegisterOnceAndReleaseByIdentity) {
    RecordingCallback a(1, completions), b(2, completions);
    EXPECT_EQ(engine.ReleaseInterfaceCb(&a), E_FAILURE);
    EXPECT_EQ(engine.AppendInterfaceCb(&a), E_SUCCESS);
    EXPECT_EQ(engine.AppendInterfaceCb(&a), E_FAILURE);
    EXPECT_EQ(engine.ReleaseInterfaceCb(&b), E_FAILURE);
    EXPECT_EQ(engine.AppendInterfaceCb(&b), E_SUCCESS);
    EXPECT_EQ(engine.ReleaseInterfaceCb(&a), E_SUCCESS);
    EXPECT_EQ(engine.ReleaseInterfaceCb(&b), E_SUCCESS);
    EXPECT_EQ(engine.ReleaseInterfaceCb(&b), E_FAILURE);
}

TEST_F(CMirelEngInterfaceTest, CompletionReachesEveryCallbackInOrderAndEndsTheTransaction) {
    RecordingCallback a(1, completions), b(2, completions);
    ASSERT_EQ(engine.AppendInterfaceCb(&a), E_SUCCESS);
    ASSERT_EQ(engine.AppendInterfaceCb(&b), E_SUCCESS);
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_logOut);
    request.SetTransactionId(21);
    ASSERT_EQ(engine.SendRequest(EMirelInterface_Xml, &request), E_SUCCESS);

    engine.DeliverCompletion(EMirelInterface_Error, new CMirelRespErrorBase(EMirelLocalError_ParseFailed, 21));
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].callback, 1);
    EXPECT_EQ(completions[1].callback, 2);
    EXPECT_EQ(completions[1].type, EMirelInterface_Error);
    EXPECT_EQ(completions[1].transactionId, 21);
    EXPECT_EQ(engine.FindPending(21), nullptr);
    EXPECT_FALSE(RequestFileExists(21));
}

TEST_F(CMirelEngInterfaceTest, CallbackMayReleaseItselfDuringACompletion) {
    RecordingCallback a(1, completions), b(2, completions);
    a.onComplete = [&] { engine.ReleaseInterfaceCb(&a); };
    ASSERT_EQ(engine.AppendInterfaceCb(&a), E_SUCCESS);
    ASSERT_EQ(engine.AppendInterfaceCb(&b), E_SUCCESS);
    engine.DeliverCompletion(EMirelInterface_Xml, new CMirelRespBase(1));
    engine.DeliverCompletion(EMirelInterface_Xml, new CMirelRespBase(2));
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_EQ(completions[2].callback, 2);
}

TEST_F(CMirelEngInterfaceTest, RequestFilesDoNotOutliveTheEngine) {
    {
        CMirelEngInterface shortLived;
        CMirelReqXmlLogin login;
        login.SetFunctionId(EMirelXmlFunction_login);
        login.SetTransactionId(30);
        ASSERT_EQ(shortLived.SendRequest(EMirelInterface_Xml, &login), E_SUCCESS);
        EXPECT_TRUE(RequestFileExists(30));
    }
    EXPECT_FALSE(RequestFileExists(30));
}
