#include "QelPeer/PaymentPage.h"

#include <atomic>

namespace QelPeer {

namespace {

std::string FormField(const std::string& body, const std::string& name)
{
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

void Html(Exchange& ex, const std::string& title, const std::string& body)
{
    ex.Respond(200, "<!DOCTYPE html>\n<html><head><title>" + title + "</title></head><body>" + body + "</body></html>",
               {{"Content-Type", "text/html; charset=utf-8"}, {"Set-Cookie", "paysession=secret-token; Path=/"}});
}

}  // namespace

void PaymentPage::SetElsewhereUrl(const std::string& url)
{
    std::lock_guard<std::mutex> hold(*lock_);
    *elsewhere_ = url;
}

void PaymentPage::AddTo(HttpServer& server)
{
    auto lock = lock_;
    auto elsewhere = elsewhere_;
    server.Route("/register", [lock, elsewhere](Exchange& ex) {
        std::string link;
        {
            std::lock_guard<std::mutex> hold(*lock);
            if (!elsewhere->empty()) link = "<p><a href=\"" + *elsewhere + "\">Elsewhere</a></p>";
        }
        Html(ex, "Debit card registration",
             "<h1>Debit card registration</h1><form action=\"/submit\" method=\"post\">"
             "<input type=\"text\" name=\"card\" value=\"\"><input type=\"password\" name=\"pin\" value=\"\">"
             "<input type=\"submit\" value=\"Register\"></form>" +
                 link);
    });
    auto counter = std::make_shared<std::atomic<int>>(0);
    server.Route("/submit", [counter](Exchange& ex) {
        const bool good = FormField(ex.request.body, "card") == GoodCard() && !FormField(ex.request.body, "pin").empty();
        const std::string location = good ? "/result?ref=" + std::to_string(++*counter) + "&Status=AUTHORIZED"
                                          : "/result?Status=FAIL";
        ex.Respond(302, "", {{"Location", location}});
    });
    server.Route("/result", [](Exchange& ex) { Html(ex, "Registration finished", "<p>Registration finished</p>"); });
}

}  // namespace QelPeer
