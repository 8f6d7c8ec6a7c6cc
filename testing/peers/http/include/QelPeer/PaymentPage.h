#pragma once
// The payment side's debit-card registration page, for the store client's
// web registration form (serve it over HTTPS: HttpServer(const TestCa&)).
//   /register        "Debit card registration": a POST form to /submit with
//                    fields card and pin and a button "Register", and a link
//                    "Elsewhere" to ElsewhereUrl (when set)
//   /submit          302 to /result?ref=<n>&Status=AUTHORIZED for the card
//                    GoodCard() with a pin, else to /result?Status=FAIL
//   /result          "Registration finished"
// Written from the page's side of the protocol (the outcome is the end of
// the address it sends the browser to), independently of the client.

#include <memory>
#include <mutex>
#include <string>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class PaymentPage {
public:
    static const char* GoodCard() { return "6037990000000006"; }

    // Adds the routes to the server (before Start). The link "Elsewhere"
    // of /register points at what SetElsewhereUrl set last.
    void AddTo(HttpServer& server);
    void SetElsewhereUrl(const std::string& url);

private:
    std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::string> elsewhere_ = std::make_shared<std::string>();
};

}  // namespace QelPeer
