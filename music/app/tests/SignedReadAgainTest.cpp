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
#include "Form/MyPage/BasketListForm.h"
#include "Form/MyPage/MyPageForm.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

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

// Each signed call in turn meets a kept-alive link that dies after the
// catalogue acted on it, before any answer byte (the catalogue takes the
// call on a link that carried one before, carries it out and resets the
// link). The platform never sends a signed call's bytes again (its nonce
// would be refused): a read is signed afresh and sent once more by the
// application, so the user is signed in or the list is shown, every nonce
// seen once; a purchase, which goes on a link of its own, never meets a
// reused link and is bought once.
namespace {

enum class Signed { RequestToken, Authorise, AccessToken, Locker, CardList, Purchase };

struct SignedCase {
    Signed call;
    const char* path;
};

void PrintTo(const SignedCase& c, std::ostream* out) { *out << c.path; }

std::string SignedName(Signed call) {
    const char* names[] = {"RequestToken", "Authorise", "AccessToken", "Locker", "CardList", "Purchase"};
    return names[static_cast<int>(call)];
}

class SignedCallOnADeadLinkTest : public sonaratest::CatalogueAppTest,
                                  public ::testing::WithParamInterface<SignedCase> {
protected:
    // The next call of the path that comes on a kept-alive link is carried
    // out and its link reset; the calls of the path before it are passed over.
    void DieOnReusedLink(const char* path) {
        before_ = CallsOf(Emulator().Requests(), path).size();
        Emulator().Behave(std::string("{\"path\": \"") + path + "\", \"mode\": \"reset\", \"reused\": true, \"count\": 1}");
    }
    void SignIn(FormManager& forms, FormType back) {
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(WaitForm(back));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->IsSignedIn(); },
                                          std::chrono::milliseconds(20000)))
            << "signed in";
    }
    static bool Popup(int id) {
        return qeltest::RunLoopUntil([id] {
            SimplePopup* p = SimplePopup::ms_pGlobalSimplePopup;
            return p && p->GetPopupId() == id && p->GetType() != E_POPUP_TYPE_LOADING;
        }, std::chrono::milliseconds(20000));
    }
    static void Tap(const char16_t* name) { ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(name)), E_SUCCESS); }
    std::size_t before_ = 0;
};

// The link place ("link": n) of the path's calls, oldest first.
std::vector<int> LinksOf(const std::string& all, const std::string& path) {
    std::vector<int> links;
    const std::string needle = "\"path\": \"" + path + "\"";
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
        links.push_back(std::stoi(Field(all, at, "\"link\": ")));
    return links;
}

// Every nonce of a signed call the catalogue saw.
std::vector<std::string> AllNonces(const std::string& all) {
    std::vector<std::string> nonces;
    for (size_t at = all.find("oauth_nonce="); at != std::string::npos; at = all.find("oauth_nonce=", at + 1))
        nonces.push_back(all.substr(at + 12, 10));
    return nonces;
}

}  // namespace

TEST_P(SignedCallOnADeadLinkTest, IsSignedAfreshOrSentOnce) {
    const SignedCase c = GetParam();
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // The platform keeps a loop's kept-alive links while a session of the
        // loop lives: one held here keeps them between the screens' calls, as
        // the application's other requests do while a user moves on.
        Qel::Net::Http::HttpSession keeper;
        ASSERT_EQ(keeper.Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(u"https://localhost"),
                                   nullptr),
                  E_SUCCESS);
        forms.SetCurrentForm(FORM_MY_PAGE, false, false);
        ASSERT_TRUE(WaitForm(FORM_MY_PAGE));
        switch (c.call) {
        case Signed::RequestToken:
            // A first sign-in leaves the link the next one's first call takes.
            SignIn(forms, FORM_MY_PAGE);
            Tap(u"IDC_MY_PAGE_SIGN_OUT");
            ASSERT_FALSE(DataManager::ms_this->IsSignedIn());
            DieOnReusedLink(c.path);
            SignIn(forms, FORM_MY_PAGE);
            break;
        case Signed::Authorise:
        case Signed::AccessToken:
            DieOnReusedLink(c.path);
            SignIn(forms, FORM_MY_PAGE);
            break;
        case Signed::Locker:
        case Signed::CardList:
            SignIn(forms, FORM_MY_PAGE);
            DieOnReusedLink(c.path);
            forms.SetCurrentForm(c.call == Signed::Locker ? FORM_PURCHASED_LIST : FORM_PAYMENT_INFO, true, false);
            ASSERT_TRUE(WaitForm(c.call == Signed::Locker ? FORM_PURCHASED_LIST : FORM_PAYMENT_INFO));
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                if (SimplePopup::ms_pGlobalSimplePopup) return false;
                return c.call == Signed::Locker ? Shown<PurchasedListForm>()->GetList()->GetItemCount() > 0
                                                : Shown<PaymentInfoForm>()->GetList()->GetItemCount() > 0;
            }, std::chrono::milliseconds(20000))) << "the list shown";
            break;
        case Signed::Purchase: {
            SignIn(forms, FORM_MY_PAGE);
            DataManager& d = *DataManager::ms_this;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !d.GetBasketID().IsEmpty(); }, std::chrono::milliseconds(20000)));
            RequestManager::ms_this->RequestAddToBasket(d.GetBasketID(), String("7001"), String(), -1, -1, -1);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return d.GetBasketItemCount() > 0; }, std::chrono::milliseconds(20000)));
            DieOnReusedLink(c.path);
            forms.SetCurrentForm(FORM_BASKET, true, false);
            ASSERT_TRUE(WaitForm(FORM_BASKET));
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; },
                                              std::chrono::milliseconds(20000)));
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);   // buy all
            ASSERT_TRUE(Popup(BasketListForm::kConfirmPopup));
            Tap(u"IDC_POPUP_BUTTON_0");
            ASSERT_TRUE(Popup(BasketListForm::kCardPopup));
            Tap(u"IDC_POPUP_BUTTON_0");
            ASSERT_TRUE(Popup(BasketListForm::kCompletePopup)) << "bought";
            break;
        }
        }
        const std::string all = Emulator().Requests();
        std::vector<Call> calls = CallsOf(all, c.path);
        std::vector<int> links = LinksOf(all, c.path);
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before_));
        links.erase(links.begin(), links.begin() + static_cast<std::ptrdiff_t>(before_));
        ASSERT_FALSE(calls.empty());
        if (c.call == Signed::Purchase) {
            ASSERT_EQ(calls.size(), 1u) << "a purchase is sent once";
            EXPECT_EQ(links[0], 1) << "on a link of its own";
            EXPECT_EQ(calls[0].answer, "200");
        } else {
            ASSERT_EQ(calls.size(), 2u) << "the call, and once more signed afresh";
            EXPECT_GT(links[0], 1) << "the first went on a kept-alive link";
            EXPECT_EQ(calls[0].answer, "\"lost\"");
            EXPECT_EQ(calls[1].answer, "200");
        }
        EXPECT_EQ(all.find("reused nonce"), std::string::npos);
        EXPECT_EQ(all.find("\"verified\": false"), std::string::npos) << "every signed call taken";
        const std::vector<std::string> nonces = AllNonces(all);
        EXPECT_EQ(std::set<std::string>(nonces.begin(), nonces.end()).size(), nonces.size()) << "each nonce seen once";
        if (c.call != Signed::Locker && c.call != Signed::CardList && c.call != Signed::Purchase) {
            ASSERT_NE(Shown<MyPageForm>(), nullptr) << "my page, signed in";
            EXPECT_EQ(Shown<MyPageForm>()->GetEmailLabel()->GetText().ToUtf8(), "listener@example.com");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EachSignedCall, SignedCallOnADeadLinkTest,
                         ::testing::Values(SignedCase{Signed::RequestToken, "/1.2/oauth/requesttoken"},
                                           SignedCase{Signed::Authorise, "/1.2/oauth/requestToken/authorise"},
                                           SignedCase{Signed::AccessToken, "/1.2/oauth/accesstoken"},
                                           SignedCase{Signed::Locker, "/1.2/user/locker"},
                                           SignedCase{Signed::CardList, "/1.2/user/payment/card"},
                                           SignedCase{Signed::Purchase, "/1.2/user/purchase/basket"}),
                         [](const ::testing::TestParamInfo<SignedCase>& info) { return SignedName(info.param.call); });
