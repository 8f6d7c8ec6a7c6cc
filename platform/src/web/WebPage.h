#pragma once
// The state behind one Web control: the navigation under way (its hops
// over the platform's HTTP layer, or a file of the host root), the cookie
// jar, and the page shown with its layout. Talks to the control's
// listeners; every call to them is followed by a check that the control
// still lives.

#include <memory>
#include <string>

#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Web/Controls/Web.h"
#include "web/CookieJar.h"
#include "web/HtmlDocument.h"
#include "web/WebLayout.h"

namespace Qel { namespace Web { namespace Controls {

class WebPage : public Net::Http::IHttpTransactionEventListener {
public:
    explicit WebPage(Web& owner);
    ~WebPage() override;

    // A navigation asked for by the application, a link or a form.
    void Navigate(const std::string& url, WebNavigationType type, const std::string& method = "GET",
                  const std::string& body = std::string());
    void Stop();
    bool IsLoading() const { return state_ != State::Idle; }

    const std::string& Url() const { return url_; }
    const HtmlDocument& Document() const { return doc_; }
    HtmlDocument& Document() { return doc_; }
    WebLayout& Layout() { return layout_; }
    void Relayout();
    CookieJar& Cookies() { return cookies_; }
    // Submits a form of the page (GET query or urlencoded POST body).
    void Submit(int form);

    // IHttpTransactionEventListener
    void OnTransactionReadyToRead(Net::Http::HttpSession&, Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Net::Http::HttpSession&, Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Net::Http::HttpSession&, Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Net::Http::HttpSession&, Net::Http::HttpTransaction&, int, bool) override;
    void OnTransactionCompleted(Net::Http::HttpSession&, Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Net::Http::HttpSession&, Net::Http::HttpTransaction&,
                                                Base::String* pCert) override;

private:
    enum class State { Idle, Waiting, Page, Download, Discard };

    // Starts one hop; false when the navigation ended there.
    bool Offer(const std::string& url, WebNavigationType type);
    void Begin();
    void StartHttp();
    void LoadLocal(const std::string& url);
    void FollowRedirect(const std::string& location, int status);
    void AskCredentials(const std::string& challenge);
    void ShowPage(const std::string& mime, const std::string& bytes);
    void Fail(LoadingErrorType type, const std::string& reason);
    void FailDownload(LoadingErrorType type);
    void CloseTransaction();
    // Tells the listener a percentage that rose.
    void Progress(int percent);
    // Tells the listener that a part of the answer came, `bytes` in all so
    // far: a percentage that never falls, told again when it stands.
    void Arrived(long long bytes);
    void Finish();

    Web& owner_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    CookieJar cookies_;
    std::unique_ptr<Net::Http::HttpSession> session_;
    std::string sessionOrigin_;   // the scheme, host and port session_ was made for
    Net::Http::HttpTransaction* transaction_ = nullptr;
    State state_ = State::Idle;
    std::string url_;            // the page shown
    std::string target_;         // the address of the hop under way
    std::string from_;           // the page a link or form started from
    std::string method_ = "GET";
    std::string body_;
    std::string received_;
    std::string mime_;
    long long declared_ = -1;
    long long downloaded_ = 0;
    int hops_ = 0;
    bool certificateRefused_ = false;
    std::string authorization_;   // "Basic ..." once the listener gave credentials
    bool authTried_ = false;
    int lastProgress_ = -1;
    // Bytes of a page of unknown length at which the estimate stands halfway.
    static constexpr long long kUnknownLengthScale = 32 * 1024;
    HtmlDocument doc_;
    WebLayout layout_;
};

}}}  // namespace Qel::Web::Controls
