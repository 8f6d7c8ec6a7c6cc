#include "QelPeer/WebSite.h"

#include <cstdlib>

namespace QelPeer {

namespace {

std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><script>document.write('no scripts here');</script></head><body>" + body + "</body></html>";
}

void Html(Exchange& ex, const std::string& html, const Headers& extra = {}) {
    Headers headers = {{"Content-Type", "text/html; charset=utf-8"}};
    headers.insert(headers.end(), extra.begin(), extra.end());
    ex.Respond(200, html, headers);
}

// Form and query decoding of the peer's own: '+' is a blank, %XX a byte.
std::string Decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else out += s[i];
    }
    return out;
}

std::string Field(const std::string& encoded, const std::string& name) {
    std::size_t start = 0;
    while (start <= encoded.size()) {
        std::size_t end = encoded.find('&', start);
        std::string pair = encoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t eq = pair.find('=');
        if (Decode(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string WebSite::BigPage() {
    std::string body;
    int i = 0;
    while (body.size() < BigPageSize() - 200) {
        body += "<h2>Section " + std::to_string(i) + "</h2><p>Paragraph " + std::to_string(i) +
                " has some words to wrap across the width of the screen, and <a href=\"/about?from=" +
                std::to_string(i) + "\">a link</a> in the middle of it, then more words after the link.</p>";
        ++i;
    }
    return Page("Big page", body);
}

void WebSite::AddTo(HttpServer& server) {
    server.Route("/", [](Exchange& ex) {
        Html(ex, Page("Peer home",
                      "<h1>Welcome</h1><p>This is the <b>peer</b> home page. Read <a href=\"/about\">About us</a> "
                      "or fill in <a href='form'>the form</a>.</p><img src=\"/logo.png\" alt=\"Peer logo\">"
                      "<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"q\" value=\"\">"
                      "<input type=\"submit\" value=\"Search\"></form><!-- a comment -->"));
    });
    server.Route("/about", [](Exchange& ex) {
        Html(ex, Page("About the peer", "<p>The peer serves pages for tests.</p><p>It has no &quot;real&quot; "
                                        "content &amp; never will.</p><p><a href=\"/\">Home</a></p>"));
    });
    server.Route("/form", [](Exchange& ex) {
        Html(ex, Page("Form", "<form action=\"/submit\" method=\"post\"><p>Your name</p>"
                              "<input type=\"text\" name=\"name\" value=\"\"><input type=\"password\" name=\"password\">"
                              "<input type=\"hidden\" name=\"token\" value=\"t-42\"><button type=\"submit\">Send</button>"
                              "</form>"));
    });
    server.Route("/submit", [](Exchange& ex) {
        const std::string& body = ex.request.body;
        std::string fields;
        for (const char* name : {"name", "password", "token"})
            fields += "<p>" + std::string(name) + "=" + Escape(Field(body, name)) + "</p>";
        Html(ex, Page("Thanks", "<h1>Thanks " + Escape(Field(body, "name")) + "</h1>" + fields +
                                    "<p>method=" + ex.request.method + "</p>"));
    });
    server.Route("/search", [](Exchange& ex) {
        Html(ex, Page("Search", "<p>Results for " + Escape(Field(ex.request.query, "q")) + "</p>"));
    });
    server.SetFallback([](Exchange& ex) {
        const std::string& path = ex.request.path;
        if (path.rfind("/redirect/", 0) == 0) {
            int n = std::atoi(path.c_str() + 10);
            std::string next = n <= 1 ? "/about" : "/redirect/" + std::to_string(n - 1);
            ex.Respond(302, "moved", {{"Location", next}, {"Content-Type", "text/plain"}});
        } else if (path == "/loop/a" || path == "/loop/b") {
            ex.Respond(302, "moved", {{"Location", path == "/loop/a" ? "b" : "a"}});
        } else if (path == "/never") {
            ex.SendHead(200, {{"Content-Type", "text/html"}, {"Content-Length", "100000"}});
            ex.WriteRaw("<html><head><title>Never</title></head><body><p>Still coming");
            while (ex.Pause(std::chrono::milliseconds(200))) {
            }
            ex.CloseConnection();
        } else if (path == "/private") {
            // base64("user:secret"), worked out by hand.
            if (ex.request.Header("Authorization") == "Basic dXNlcjpzZWNyZXQ=") {
                Html(ex, Page("Private", "<p>Welcome, user</p>"));
            } else {
                ex.Respond(401, "<html><body>Who are you?</body></html>",
                           {{"WWW-Authenticate", "Basic realm=\"Peer\""}, {"Content-Type", "text/html"}});
            }
        } else if (path == "/download/file.bin") {
            std::string bytes(DownloadSize(), '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
            ex.Respond(200, bytes, {{"Content-Type", "application/octet-stream"},
                                    {"Content-Disposition", "attachment; filename=file.bin"}});
        } else if (path == "/download/cut") {
            ex.SendHead(200, {{"Content-Type", "application/octet-stream"}, {"Content-Length", "5000"}});
            ex.WriteRaw(std::string(1000, 'x'));
            ex.CloseConnection();
        } else if (path == "/cookie/set") {
            Html(ex, Page("Cookie set", "<p>set</p>"), {{"Set-Cookie", "session=abc123; Path=/"}});
        } else if (path == "/cookie/show") {
            std::string cookie = ex.request.Header("Cookie");
            Html(ex, Page("Cookie", "<p>" + Escape(cookie.empty() ? "none" : cookie) + "</p>"));
        } else if (path == "/big") {
            Html(ex, BigPage());
        } else {
            ex.Respond(404, "<html><body>not here</body></html>", {{"Content-Type", "text/html"}});
        }
    });
}

}  // namespace QelPeer
