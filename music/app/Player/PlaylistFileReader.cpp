/*
 * Drives a listener from markup that is pulled in as needed. Scanner::Step jumps from one '<' to
 * the next and lets Markup choose how to pass it; StartTag and EndTag keep the stack of open
 * names, whose depth tells root, list and list element apart. A list element is marked by its
 * start offset and, once closed, cut out and parsed by Emit. All offsets point into one buffer:
 * reading only appends to it, and Compact alone drops its front and shifts them. Stream feeds the
 * scanner from a file, ReadText from memory, and both callers step until the status is no longer
 * kMore.
 */
#include "Player/PlaylistFileReader.h"

#include <functional>
#include <vector>

#include "Qel/Io/File.h"
#include "util/UtilXml.h"

namespace {

// Also the amount of scanned text Compact lets gather before it erases.
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kNone = std::string::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The markup of the file, scanned over blocks read as they are needed.
class PlaylistFileReader::Scanner {
public:
    using More = std::function<bool(std::string&)>;   // appends the next block; false at the end
    Scanner(Listener& listener, More more) : listener_(listener), more_(std::move(more)) {}

    Status Step(int budget) {
        // Passes over a UTF-8 byte order mark, looked for in the first step only. A text shorter
        // than three bytes just fails the test and is scanned as it is.
        if (!started_ && Need(3) && buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        started_ = true;
        // The budget counts list elements handed over, not tags, so a step may pass over much
        // other markup. With a budget of 0 nothing is scanned and the answer is kMore.
        for (emitted_ = 0; emitted_ < budget;) {
            const size_t lt = Find("<", pos_);
            if (!TextBefore(lt == kNone ? buf_.size() : lt)) return Status::kFailed;
            // The text may end only after the root was seen and every element closed; an empty
            // text or a cut-off file fails here.
            if (lt == kNone) return rootSeen_ && open_.empty() ? Status::kDone : Status::kFailed;
            pos_ = lt;
            // Markup looks at the byte after '<', so two bytes have to be held first.
            if (!Need(2) || !Markup()) return Status::kFailed;
            Compact();
        }
        return Status::kMore;
    }

private:
    // Whether n bytes from the position are held, reading blocks on.
    bool Need(size_t n) {
        while (buf_.size() - pos_ < n)
            if (!more_(buf_)) return false;
        return true;
    }
    // The offset of the text from `from` on, reading blocks on; kNone when it never comes.
    size_t Find(std::string_view what, size_t from) {
        for (;;) {
            const size_t at = buf_.find(what, from);
            if (at != kNone) return at;
            // Resumes just far enough back to find a match split between two blocks: for "-->"
            // with 100 bytes held the next search starts at 98, keeping the last two. It does not
            // go back before the start asked for.
            from = buf_.size() >= what.size() ? std::max(from, buf_.size() - what.size() + 1) : from;
            if (!more_(buf_)) return kNone;
        }
    }
    bool StartsWith(std::string_view what) { return Need(what.size()) && buf_.compare(pos_, what.size(), what) == 0; }
    // Drops what was scanned and is not part of an element being kept.
    void Compact() {
        const size_t keep = captureStart_ == kNone ? pos_ : captureStart_;
        // Erasing moves the rest of the buffer down, so it waits for a full block instead of
        // happening after each tag.
        if (keep < kBlock) return;
        buf_.erase(0, keep);
        // Offsets count from the buffer's start and have to follow the erase. With the position at
        // 70000 and a kept element from 66000, they become 4000 and 0.
        pos_ -= keep;
        if (captureStart_ != kNone) captureStart_ = 0;
    }
    // Text outside the root must be blank; inside it, text between the
    // elements looked at is no concern of the lists.
    bool TextBefore(size_t end) {
        if (open_.empty())
            for (size_t i = pos_; i < end; ++i)
                if (!IsSpace(buf_[i])) return false;
        pos_ = end;
        return true;
    }
    bool SkipPast(std::string_view end, size_t from) {
        const size_t at = Find(end, from);
        if (at == kNone) return false;
        pos_ = at + end.size();
        return true;
    }
    bool Markup() {
        const char c = buf_[pos_ + 1];
        if (c == '?') return SkipPast("?>", pos_ + 2);
        if (c == '!') {
            // The search starts behind the opening, so its own dashes cannot serve as part of the
            // end: "<!-->" is not a whole comment.
            if (StartsWith("<!--")) return SkipPast("-->", pos_ + 4);
            if (StartsWith("<![CDATA[")) return !open_.empty() && SkipPast("]]>", pos_ + 9);
            return !rootSeen_ && SkipPast(">", pos_ + 2);   // a document type, before the root
        }
        if (c == '/') return EndTag();
        return StartTag();
    }
    // The offset of the '>' that ends the tag at the position, past quoted values.
    size_t TagEnd() {
        // A '>' inside a quoted value does not end the tag, as in title="a>b". The other kind of
        // quote has no meaning until the open one is closed.
        char quote = 0;
        for (size_t i = pos_ + 1;; ++i) {
            if (i >= buf_.size() && !more_(buf_)) return kNone;
            const char c = buf_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
    }
    bool StartTag() {
        const size_t end = TagEnd();
        if (end == kNone) return false;
        size_t n = pos_ + 1;
        while (n < end && !IsSpace(buf_[n]) && buf_[n] != '/') ++n;
        const std::string name = buf_.substr(pos_ + 1, n - pos_ - 1);
        if (name.empty()) return false;
        const bool empty = buf_[end - 1] == '/';
        // The depth before this tag is pushed: 0 is the root, 1 a list, 2 an element of a list.
        // Deeper tags are only matched and stay part of the kept text.
        const size_t depth = open_.size();
        if (depth == 0) {
            // A second root, or one of another name, refuses the file.
            if (rootSeen_ || name != "Playlists") return false;
            rootSeen_ = true;
        } else if (depth == 1) {
            // Other children of the root are passed over: their tags must still match, but nothing
            // in them is kept or reported.
            inList_ = name == "RecentPlaylist" || name == "Playlist";
            if (inList_) listener_.OnList(name == "RecentPlaylist");
        } else if (depth == 2 && inList_) {
            captureStart_ = pos_;
        }
        pos_ = end + 1;
        if (!empty) {
            open_.push_back(name);
            return true;
        }
        // An empty element has no end tag to wait for, so it is not pushed; one directly inside a
        // list is complete already and is handed over now.
        return depth != 2 || !inList_ || Emit();
    }
    bool EndTag() {
        const size_t end = Find(">", pos_);
        if (end == kNone) return false;
        // Blanks before the '>' are allowed, so "</Name >" closes Name.
        size_t last = end;
        while (last > pos_ + 2 && IsSpace(buf_[last - 1])) --last;
        if (open_.empty() || buf_.compare(pos_ + 2, last - pos_ - 2, open_.back()) != 0 ||
            open_.back().size() != last - pos_ - 2)
            return false;
        open_.pop_back();
        pos_ = end + 1;
        // Two names left open, the root and the list, mean that a list element has just closed.
        // Closing something deeper leaves three or more, and the capture runs on.
        return open_.size() != 2 || captureStart_ == kNone || Emit();
    }
    // The element kept from its start tag to here, parsed alone.
    bool Emit() {
        TiXmlDocument document;
        const std::string text = buf_.substr(captureStart_, pos_ - captureStart_);
        // The text is copied out by now, so the capture ends and Compact may drop those bytes.
        captureStart_ = kNone;
        if (!Util::ParseXml(document, text, TIXML_ENCODING_UTF8) || document.Error() || !document.RootElement())
            return false;
        // The element belongs to the document above and is gone after this call; a listener has to
        // copy what it wants to keep.
        listener_.OnListElement(*document.RootElement());
        ++emitted_;
        return true;
    }

    Listener& listener_;
    More more_;
    // Unscanned text plus any element being kept; pos_ and captureStart_ are offsets into it.
    std::string buf_;
    size_t pos_ = 0;
    std::vector<std::string> open_;   // the names of the elements open here
    size_t captureStart_ = kNone;     // the start of the list element being kept
    bool rootSeen_ = false;
    bool inList_ = false;
    bool started_ = false;
    int emitted_ = 0;   // list elements handed over in this step
};

// Defined here, where Scanner is complete, because the unique_ptr member needs the full type to
// destroy it.
PlaylistFileReader::Stream::Stream() = default;
PlaylistFileReader::Stream::~Stream() = default;

bool PlaylistFileReader::Stream::Open(const Qel::Base::String& path, Listener& listener) {
    file_ = std::make_unique<Qel::Io::File>();
    if (file_->Construct(path, Qel::Base::String(u"r")) != E_SUCCESS) return false;
    // The scanner keeps a reference to the listener and this function keeps the Stream's address,
    // so the listener has to outlive the reading and the Stream must stay in place.
    scanner_ = std::make_unique<Scanner>(listener, [this](std::string& buffer) {
        const size_t had = buffer.size();
        // Reads straight into the enlarged tail and then cuts it to what arrived, so the text held
        // before is untouched.
        buffer.resize(had + kBlock);
        const int got = file_->Read(buffer.data() + had, static_cast<int>(kBlock));
        buffer.resize(had + static_cast<size_t>(got > 0 ? got : 0));
        // The scanner sees only that no more comes; this flag tells a read error from the real end
        // of the file.
        if (got <= 0 && GetLastResult() != E_END_OF_FILE) failed_ = true;
        return got > 0;
    });
    return true;
}

PlaylistFileReader::Status PlaylistFileReader::Stream::Step(int budget) {
    // No scanner means that Open was not called or did not succeed.
    if (!scanner_) return Status::kFailed;
    const Status status = scanner_->Step(budget);
    // A read error wins over the scanner's answer, which could be kDone if the text held so far
    // happened to be a whole document.
    return failed_ ? Status::kFailed : status;
}

bool PlaylistFileReader::Read(const Qel::Base::String& path, Listener& listener) {
    Stream stream;
    if (!stream.Open(path, listener)) return false;
    Status status;
    // Each step takes up to 1048576 list elements, so one turn is usually enough and the loop
    // covers the rest.
    while ((status = stream.Step(1 << 20)) == Status::kMore) {
    }
    return status == Status::kDone;
}

bool PlaylistFileReader::ReadText(std::string_view text, Listener& listener) {
    bool given = false;
    // Hands over the whole text as the first block and reports the end at the second call. An
    // empty text ends at once and fails for want of a root.
    Scanner scanner(listener, [&](std::string& buffer) {
        if (given) return false;
        buffer.append(text);
        given = true;
        return !text.empty();
    });
    Status status;
    while ((status = scanner.Step(1 << 20)) == Status::kMore) {
    }
    return status == Status::kDone;
}
