#pragma once
// The store server for tests: accepts the POSTed request document on any
// path, records it with the header problems found (the client must send
// exactly "Host" with the server's authority, "Content-Type: text/xml" and a
// "Content-Length" equal to the body), and answers with the reply document
// set for the request's store function (the "name" attribute of its
// <request> element). Per function a mode makes it misbehave: a redirect
// with or without "Location", 404 or 500 with an HTML body, a connection cut
// mid-body or right after the request was read (a lost answer: the request
// took effect, the client never hears of it), held open without a word
// (the request took effect, no answer comes until the server stops),
// always or for the first n requests, or a slow answer. A function can also answer with a sequence of
// documents in turn (pending payments, changing balances). Paths
// under /img/ serve the images set with SetImage (GET). Runs on its own
// threads (QelPeer::HttpServer); every member is safe from the test thread.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class StoreServer {
public:
    enum class Mode { Reply, RedirectWithLocation, RedirectWithoutLocation, NotFound, ServerError, AbortMidBody, Slow, Lost, Hold };

    struct Document {
        std::string function;        // name of the request element
        std::string transactionId;   // as the document carries it
        std::string body;
        std::string headerProblem;   // empty when the three header fields were right
        std::string method;
    };

    StoreServer();                          // plain HTTP
    explicit StoreServer(const TestCa& ca); // HTTPS
    ~StoreServer();

    void Start();
    void Stop();
    std::string BaseUrl() const { return server_.BaseUrl(); }
    int Port() const { return server_.Port(); }
    // The "Host" value clients must send when they reach the server under a
    // name of its own (a mapped endpoint with its default port); empty: the
    // loopback authority of BaseUrl.
    void SetAuthority(const std::string& authority);
    std::string Url(const std::string& path) const { return server_.Url(path); }

    // The reply document for a store function; a fixture file's content.
    void SetReply(const std::string& function, const std::string& document);
    void SetReplyFile(const std::string& function, const std::string& fixturePath);
    // The reply for the function's requests whose parameter `param` has this
    // value (one product's page); the other requests get the function's reply.
    // Set again for the same parameter and value, it replaces the earlier one.
    void SetReplyFor(const std::string& function, const std::string& param, const std::string& value,
                     const std::string& document);
    // Answers the function with the lists of `document` whose value named
    // `valueName` begins with the request's parameter `param` (letters of
    // either case alike; suggestions for what was typed so far), their count
    // in the response's numbers; a reply set otherwise wins.
    void SetPrefixReply(const std::string& function, const std::string& param, const std::string& valueName,
                        const std::string& document);
    // The lists of a reply document whose `valueName` value begins with `prefix`.
    static std::string KeepListsWithPrefix(const std::string& document, const std::string& valueName,
                                           const std::string& prefix);
    // Called with each request's function and document before its reply is
    // chosen (on a server thread), so that it may set the replies it leads to.
    using RequestHook = std::function<void(const std::string& function, const std::string& document)>;
    void SetRequestHook(RequestHook hook);
    // Writes the function of each request it has no reply for to stderr.
    void SetLogUnanswered(bool on) { logUnanswered_ = on; }
    // Answers the function's requests with these documents in turn; the last
    // one stays for every later request. Replaces a single reply.
    void SetReplies(const std::string& function, const std::vector<std::string>& documents);
    // Misbehaves for the function; `times` > 0 limits it to the first requests.
    void SetMode(const std::string& function, Mode mode, int times = 0);
    void SetSlowDelay(std::chrono::milliseconds delay) { slowDelay_ = delay; }
    void SetRedirectTarget(const std::string& target) { redirectTarget_ = target; }
    void SetImage(const std::string& name, const std::string& bytes);
    // Images are answered after this delay (0 at start).
    void SetImageDelay(std::chrono::milliseconds delay) { imageDelay_ = delay; }

    std::vector<Document> Documents() const;
    // Forgets the documents received so far.
    void ClearDocuments();
    std::vector<Request> Requests() const { return server_.Requests(); }
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
        return server_.WaitForRequests(count, timeout);
    }
    // Greatest number of store requests being answered at the same time.
    int MaxConcurrent() const;

    static std::string ReadFile(const std::string& path);
    // Text of the request document's <param name="..."> element; empty when absent.
    static std::string Param(const std::string& document, const std::string& name);
    static std::string Attribute(const std::string& document, const std::string& element, const std::string& name);

private:
    struct Behaviour {
        Mode mode = Mode::Reply;
        int times = 0;
    };
    void Install();
    void Answer(Exchange& exchange);
    void AnswerImage(Exchange& exchange);
    std::string HeaderProblem(const Request& request) const;

    HttpServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    struct KeyedReply {
        std::string param, value, document;
    };
    std::map<std::string, std::vector<KeyedReply>> keyedReplies_;
    std::map<std::string, KeyedReply> prefixReplies_;   // param, value name, document
    std::atomic<bool> logUnanswered_{false};
    RequestHook hook_;
    std::map<std::string, std::vector<std::string>> sequences_;
    std::map<std::string, Behaviour> modes_;
    std::map<std::string, std::string> images_;
    std::vector<Document> documents_;
    std::chrono::milliseconds slowDelay_{300};
    std::chrono::milliseconds imageDelay_{0};
    std::string redirectTarget_ = "http://127.0.0.1:9/moved";
    std::string authority_;
    int concurrent_ = 0;
    int maxConcurrent_ = 0;
};

}  // namespace QelPeer
