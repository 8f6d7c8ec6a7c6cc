// A signed read whose first answer is lost after the catalogue took it (the
// catalogue acts, then holds the answer) is sent again, signed afresh: the
// catalogue refuses a nonce it has seen, so the second attempt carries a new
// nonce and time stamp, is answered 200, and the screen shows what it read.
// The calls go over TLS, where the fault proxy sees records and not
// requests, so the catalogue emulator itself holds the first answer.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/MyPageForm.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"

using Qel::Base::String;

namespace {

enum class Read { Locker, CardList, AccessToken };

struct ReadCase {
    Read read;
    const char* path;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.path; }

std::string CaseName(Read read) {
    const char* names[] = {"Locker", "CardList", "AccessToken"};
    return names[static_cast<int>(read)];
}

template <class T> T* Shown() { return dynamic_cast<T*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

// One call of the path as the emulator saw it: its nonce and its answer.
struct Call {
    std::string nonce;
    std::string answer;
};

std::string Field(const std::string& all, size_t from, const char* key) {
    size_t at = all.find(key, from);
    if (at == std::string::npos) return "";
    at += std::strlen(key);
    return all.substr(at, all.find_first_of(",}", at) - at);
}

// The calls of the path in the emulator's request list, oldest first.
std::vector<Call> CallsOf(const std::string& all, const std::string& path) {
    std::vector<Call> calls;
    const std::string needle = "\"path\": \"" + path + "\"";
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
        std::string query = Field(all, at, "\"query\": \"");
        size_t n = query.find("oauth_nonce=");
        calls.push_back({n == std::string::npos ? "" : query.substr(n + 12, query.find('&', n) - n - 12),
                         Field(all, at, "\"answer\": ")});
    }
    return calls;
}

class SignedReadAgainTest : public sonaratest::CatalogueAppTest,
                            public ::testing::WithParamInterface<ReadCase> {
protected:
    void TearDown() override {
        BaseRequest::ResetTimeouts();
        CatalogueAppTest::TearDown();
    }
    // The next call of the path is carried out and its answer held; every
    // attempt from now on waits 5 s for its answer.
    void HoldFirst(const char* path) {
        BaseRequest::SetTimeouts(5000, 40000);
        Emulator().Behave(std::string("{\"path\": \"") + path + "\", \"mode\": \"hold\", \"seconds\": 12, \"count\": 1}");
    }
    void SignIn(FormManager& forms) {
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
    }
};

}  // namespace

TEST_P(SignedReadAgainTest, IsSignedAfreshAndShown) {
    const ReadCase c = GetParam();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        switch (c.read) {
        case Read::Locker:
        case Read::CardList:
            forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            SignIn(forms);
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            ASSERT_TRUE(DataManager::ms_this->IsSignedIn());
            HoldFirst(c.path);
            forms.SetCurrentForm(c.read == Read::Locker ? FORM_PURCHASED_LIST : FORM_PAYMENT_INFO, true, false);
            break;
        case Read::AccessToken:
            forms.SetCurrentForm(FORM_MY_PAGE, false, false);
            ASSERT_TRUE(WaitForm(FORM_MY_PAGE));
            HoldFirst(c.path);
            SignIn(forms);
            break;
        }
        // The screen once it shows what it read.
        ASSERT_TRUE(WaitForm(c.read == Read::Locker     ? FORM_PURCHASED_LIST
                             : c.read == Read::CardList ? FORM_PAYMENT_INFO
                                                        : FORM_MY_PAGE));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            if (SimplePopup::ms_pGlobalSimplePopup) return false;
            switch (c.read) {
            case Read::Locker: return Shown<PurchasedListForm>()->GetList()->GetItemCount() > 0;
            case Read::CardList: return Shown<PaymentInfoForm>()->GetList()->GetItemCount() > 0;
            case Read::AccessToken: return Shown<MyPageForm>()->GetEmailLabel() != nullptr;
            }
            return false;
        }, std::chrono::milliseconds(40000))) << "the screen shows what the read brought";
        Qel::Ui::UiDriver().Settle();
        const std::vector<Call> calls = CallsOf(Emulator().Requests(), c.path);
        ASSERT_GE(calls.size(), 2u) << "the held read was sent again";
        EXPECT_EQ(calls.front().answer, "\"lost\"");
        EXPECT_EQ(calls.back().answer, "200") << "the catalogue took the attempt signed afresh";
        std::set<std::string> nonces;
        for (const Call& call : calls) {
            EXPECT_EQ(call.nonce.size(), 10u);
            nonces.insert(call.nonce);
        }
        EXPECT_EQ(nonces.size(), calls.size()) << "every attempt has a nonce of its own";
        EXPECT_EQ(Emulator().Requests().find("reused nonce"), std::string::npos);
        switch (c.read) {
        case Read::Locker:
            EXPECT_NE(Shown<PurchasedListForm>()->GetList()->GetRowText(0).ToUtf8().find("Northern Lights"),
                      std::string::npos)
                << Shown<PurchasedListForm>()->GetList()->GetRowText(0).ToUtf8();
            break;
        case Read::CardList:
            ASSERT_EQ(Shown<PaymentInfoForm>()->GetList()->GetItemCount(), 3);
            EXPECT_NE(Shown<PaymentInfoForm>()->GetList()->GetRowText(0).ToUtf8().find("VISA(1111)"), std::string::npos);
            break;
        case Read::AccessToken:
            EXPECT_EQ(Shown<MyPageForm>()->GetEmailLabel()->GetText().ToUtf8(), "listener@example.com");
            EXPECT_TRUE(DataManager::ms_this->IsSignedIn());
            break;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EachSignedRead, SignedReadAgainTest,
                         ::testing::Values(ReadCase{Read::Locker, "/1.2/user/locker"},
                                           ReadCase{Read::CardList, "/1.2/user/payment/card"},
                                           ReadCase{Read::AccessToken, "/1.2/oauth/accesstoken"}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return CaseName(info.param.read); });
