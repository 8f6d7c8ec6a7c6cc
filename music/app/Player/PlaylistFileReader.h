#pragma once
// Reads the play-list file as a stream, a block at a time: a small scanner
// follows the markup (tags and their quoted attribute values, CDATA
// sections, comments, declarations) to find the root, the lists under it
// and each element inside a list, and each of those elements (a list's
// name, one entry) is parsed alone by TinyXML. Neither the whole text nor a
// document of it is ever held, so a file of tens of thousands of entries
// costs its records and little else. A file that is not one whole document
// with the root Playlists (a tag left open, an end tag that does not match,
// an element that does not parse, bytes that are not UTF-8) is refused.

#include <memory>
#include <string>
#include <string_view>

#include <tinyxml.h>

#include "Qel/Base/String.h"
#include "Qel/Io/File.h"

class PlaylistFileReader {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A list begins: the recent list or a user play list.
        virtual void OnList(bool recent) = 0;
        // An element of the list begun last, parsed: its Name or an Mp3Info.
        virtual void OnListElement(const TiXmlElement& element) = 0;
    };

    enum class Status { kMore, kDone, kFailed };
    class Scanner;

    // A file read a part at a time, so that a caller can spread the reading
    // over turns of its loop: each Step hands up to budget list elements to
    // the listener (kMore: there is more), or ends the file (kDone: the whole
    // file read; kFailed: it cannot be read or is refused).
    class Stream {
    public:
        Stream();
        ~Stream();
        bool Open(const Qel::Base::String& path, Listener& listener);
        Status Step(int budget);

    private:
        std::unique_ptr<Qel::Io::File> file_;
        std::unique_ptr<Scanner> scanner_;
        bool failed_ = false;
    };

    // The whole file at once; false when it cannot be read or is refused.
    static bool Read(const Qel::Base::String& path, Listener& listener);
    // The same over text in memory.
    static bool ReadText(std::string_view text, Listener& listener);
};
