/*
 * Plays the store side of a client test: it answers requests with documents set beforehand, or
 * misbehaves as told with redirects, error pages, delays and broken connections. The fallback
 * handler sends image paths to the image table and the rest to Answer, which takes the function
 * name from the request body, records the request, then picks a mode and a reply. Setters, getters
 * and handlers share the tables under mutex_, so replies can change while the server runs. Pauses
 * and sends happen outside that lock, or answers could not overlap.
 */
#include "QelPeer/StoreServer.h"

#include "QelPeer/ReplyLists.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace QelPeer {

namespace {

const char* const kHtmlError = "<html><body><h1>Error</h1></body></html>";

// Counts one answer in progress for the concurrency record, until its
// reply is about to go out (End) or the handler leaves: a client that has
// the whole reply may send its next request before this thread returns.
class InFlight {
public:
    // Count and maximum change under one lock, so two overlapping answers record 2. The mutex is
    // the server's own and not recursive: the caller must not hold it here or in End.
    InFlight(std::mutex& m, int& now, int& max) : m_(m), now_(now) {
        std::lock_guard<std::mutex> lock(m_);
        if (++now_ > max) max = now_;
    }
    ~InFlight() { End(); }
    void End() {
        std::lock_guard<std::mutex> lock(m_);
        if (ended_) return;
        ended_ = true;
        --now_;
    }

private:
    std::mutex& m_;
    int& now_;
    bool ended_ = false;
};

}  // namespace

StoreServer::StoreServer() { Install(); }

StoreServer::StoreServer(const TestCa& ca) : server_(ca) { Install(); }

// The installed handler uses this object's tables and mutex, so the server stops before any member
// is destroyed.
StoreServer::~StoreServer() { server_.Stop(); }

void StoreServer::Install() {
    server_.SetFallback([this](Exchange& exchange) {
        // Position 0 makes rfind test the start only. Other paths go to Answer whatever the
        // method; a wrong method is noted in headerProblem, not refused.
        if (exchange.request.path.rfind("/img/", 0) == 0) {
            AnswerImage(exchange);
        } else {
            Answer(exchange);
        }
    });
}

void StoreServer::Start() { server_.Start(); }
void StoreServer::Stop() { server_.Stop(); }

void StoreServer::SetReply(const std::string& function, const std::string& document) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A sequence overrides a fixed reply in Answer, so an old one would hide this document.
    // Replies set by parameter stay, and still win over this one.
    sequences_.erase(function);
    replies_[function] = document;
}

void StoreServer::SetReplyFor(const std::string& function, const std::string& param, const std::string& value,
                              const std::string& document) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A known pair of param and value is replaced in place and keeps its position, which counts
    // because Answer lets the last match win.
    for (KeyedReply& keyed : keyedReplies_[function]) {
        if (keyed.param == param && keyed.value == value) {
            keyed.document = document;
            return;
        }
    }
    keyedReplies_[function].push_back(KeyedReply{param, value, document});
}

void StoreServer::SetPrefixReply(const std::string& function, const std::string& param, const std::string& valueName,
                                 const std::string& document) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Here the value field holds the name of a value inside each list, not a value to compare the
    // parameter with as in SetReplyFor.
    prefixReplies_[function] = KeyedReply{param, valueName, document};
}

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative arguments, which a plain char outside ASCII can be; hence
    // the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string StoreServer::KeepListsWithPrefix(const std::string& document, const std::string& valueName,
                                             const std::string& prefix) {
    // Both sides are unescaped and lowercased, so the prefix "AB" keeps a list whose value is
    // "abc". An empty prefix, as when the request lacks the parameter, keeps every list.
    const std::string wanted = Lower(ReplyLists::Unescaped(prefix));
    std::vector<std::string> kept;
    for (const std::string& list : ReplyLists::Lists(document)) {
        if (Lower(ReplyLists::Unescaped(ReplyLists::Value(list, valueName))).compare(0, wanted.size(), wanted) == 0)
            kept.push_back(list);
    }
    return ReplyLists::WithLists(document, kept);
}

void StoreServer::SetRequestHook(RequestHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

void StoreServer::SetReplies(const std::string& function, const std::vector<std::string>& documents) {
    std::lock_guard<std::mutex> lock(mutex_);
    // This matters when documents is empty: Answer passes over an empty sequence and would
    // otherwise still send the old fixed reply.
    replies_.erase(function);
    sequences_[function] = documents;
}

void StoreServer::SetReplyFile(const std::string& function, const std::string& fixturePath) {
    SetReply(function, ReadFile(fixturePath));
}

// Answer counts a positive times down by one per request and then drops the mode; zero or less
// keeps it until another call replaces it.
void StoreServer::SetMode(const std::string& function, Mode mode, int times) {
    std::lock_guard<std::mutex> lock(mutex_);
    modes_[function] = Behaviour{mode, times};
}

void StoreServer::SetImage(const std::string& name, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    images_[name] = bytes;
}

void StoreServer::ClearDocuments()
{
    std::lock_guard<std::mutex> lock(mutex_);
    documents_.clear();
}

std::vector<StoreServer::Document> StoreServer::Documents() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return documents_;
}

int StoreServer::MaxConcurrent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxConcurrent_;
}

// A file that cannot be opened gives an empty string, which Answer treats like a missing reply.
std::string StoreServer::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns the raw text, still escaped. A missing parameter, an unclosed element and an empty value
// all give an empty string.
std::string StoreServer::Param(const std::string& document, const std::string& name) {
    std::string open = "<param name=\"" + name + "\">";
    std::size_t at = document.find(open);
    if (at == std::string::npos) return "";
    at += open.size();
    std::size_t close = document.find("</param>", at);
    return close == std::string::npos ? "" : document.substr(at, close - at);
}

std::string StoreServer::Attribute(const std::string& document, const std::string& element, const std::string& name) {
    std::size_t at = document.find("<" + element + " ");
    if (at == std::string::npos) return "";
    std::size_t end = document.find('>', at);
    std::string tag = document.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::size_t key = tag.find(" " + name + "=\"");
    if (key == std::string::npos) return "";
    // The 3 covers the leading space, the equals sign and the opening quote. In <request name="X">
    // the key is found at 8, so the value starts at 8 + 4 + 3 = 15.
    std::size_t start = key + name.size() + 3;
    std::size_t close = tag.find('"', start);
    return close == std::string::npos ? "" : tag.substr(start, close - start);
}

void StoreServer::SetAuthority(const std::string& authority) {
    std::lock_guard<std::mutex> lock(mutex_);
    authority_ = authority;
}

// Returns the first deviation found, or an empty string if there is none. It locks mutex_ itself,
// so the caller must not hold it.
std::string StoreServer::HeaderProblem(const Request& request) const {
    std::string authority = BaseUrl().substr(BaseUrl().find("//") + 2);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!authority_.empty()) authority = authority_;
    }
    if (request.method != "POST") return "method " + request.method;
    if (request.HeaderCount("Host") != 1 || request.Header("Host") != authority)
        return "Host " + request.Header("Host") + " (expected " + authority + ")";
    if (request.HeaderCount("Content-Type") != 1 || request.Header("Content-Type") != "text/xml")
        return "Content-Type " + request.Header("Content-Type");
    if (request.Header("Content-Length") != std::to_string(request.body.size()))
        return "Content-Length " + request.Header("Content-Length");
    return "";
}

void StoreServer::Answer(Exchange& exchange) {
    const Request& request = exchange.request;
    Document document;
    document.function = Attribute(request.body, "request", "name");
    document.transactionId = Attribute(request.body, "request", "transactionId");
    document.body = request.body;
    document.method = request.method;
    document.headerProblem = HeaderProblem(request);
    RequestHook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy lets the hook run without the lock, so it may call the setters. It runs before
        // the reply is chosen, so what it sets already applies to this request.
        hook = hook_;
    }
    if (hook) hook(document.function, document.body);
    Mode mode = Mode::Reply;
    std::string reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        documents_.push_back(document);
        auto behaviour = modes_.find(document.function);
        if (behaviour != modes_.end()) {
            mode = behaviour->second.mode;
            // With times 2, the first request leaves 1, the second reaches 0 and removes the
            // entry, and the third is answered normally. The mode is copied out first because
            // erase invalidates the iterator.
            if (behaviour->second.times > 0 && --behaviour->second.times == 0) modes_.erase(behaviour);
        }
        // Later steps override earlier ones: a fixed reply comes first, the prefix reply fills in
        // only if that is empty, a matching keyed reply replaces either, and a sequence that is
        // not empty beats them all.
        auto found = replies_.find(document.function);
        if (found != replies_.end()) reply = found->second;
        auto prefixed = prefixReplies_.find(document.function);
        if (reply.empty() && prefixed != prefixReplies_.end())
            reply = KeepListsWithPrefix(prefixed->second.document, prefixed->second.value,
                                        Param(request.body, prefixed->second.param));
        auto keyed = keyedReplies_.find(document.function);
        if (keyed != keyedReplies_.end()) {
            for (const KeyedReply& candidate : keyed->second) {
                if (Param(request.body, candidate.param) == candidate.value) reply = candidate.document;
            }
        }
        auto sequence = sequences_.find(document.function);
        if (sequence != sequences_.end() && !sequence->second.empty()) {
            reply = sequence->second.front();
            // The last document stays, so a sequence of A and B answers A, B, B. Lost and Hold
            // deliver nothing and leave the sequence as it is, so a retry gets the document its
            // lost request would have had.
            if (sequence->second.size() > 1 && mode != Mode::Lost && mode != Mode::Hold) sequence->second.erase(sequence->second.begin());
        }
    }
    InFlight counted(mutex_, concurrent_, maxConcurrent_);
    switch (mode) {
        case Mode::RedirectWithLocation:
            exchange.Respond(302, "", {{"Location", redirectTarget_}});
            return;
        case Mode::RedirectWithoutLocation:
            exchange.Respond(302, "moved");
            return;
        case Mode::NotFound:
            exchange.Respond(404, kHtmlError, {{"Content-Type", "text/html"}});
            return;
        case Mode::ServerError:
            exchange.Respond(500, kHtmlError, {{"Content-Type", "text/html"}});
            return;
        case Mode::AbortMidBody:
            // The announced length can never be reached: for a reply of 400 bytes the head
            // promises 500, 200 are sent and the connection closes.
            exchange.SendHead(200, {{"Content-Type", "text/xml"},
                                    {"Content-Length", std::to_string(reply.size() + 100)}});
            exchange.WriteRaw(reply.substr(0, reply.size() / 2));
            exchange.CloseConnection();
            return;
        case Mode::Lost:
            exchange.CloseConnection();
            return;
        case Mode::Hold:
            exchange.Pause(std::chrono::minutes(10));
            exchange.CloseConnection();
            return;
        case Mode::Slow:
            if (!exchange.Pause(slowDelay_)) return;
            break;
        case Mode::Reply:
            // Keeps several answers overlapping so the client's limit shows.
            exchange.Pause(std::chrono::milliseconds(30));
            break;
    }
    counted.End();
    if (reply.empty()) {
        if (logUnanswered_) std::fprintf(stderr, "store server: no reply for %s\n", document.function.c_str());
        exchange.Respond(404, kHtmlError, {{"Content-Type", "text/html"}});
        return;
    }
    exchange.Respond(200, reply, {{"Content-Type", "text/xml"}});
}

void StoreServer::AnswerImage(Exchange& exchange) {
    std::string name = exchange.request.path.substr(5);
    std::string bytes;
    bool found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = images_.find(name);
        found = it != images_.end();
        // The bytes are copied so that the delay and the sending need no lock. The separate flag
        // lets an image set with no bytes still answer 200.
        if (found) bytes = it->second;
    }
    if (!found) {
        exchange.Respond(404, kHtmlError, {{"Content-Type", "text/html"}});
        return;
    }
    if (imageDelay_.count() > 0 && !exchange.Pause(imageDelay_)) return;
    exchange.Respond(200, bytes, {{"Content-Type", "image/png"}});
}

}  // namespace QelPeer
