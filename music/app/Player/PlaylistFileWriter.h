#pragma once
// Writes the play-list file as its text is made, a block at a time. The
// text is compared with the file there as it comes; from the first byte
// that differs it is written beside it ("<path>.tmp", the bytes before
// copied from the old file), and at the end that file is renamed over the
// old one in one step. A save so holds one block of the text whatever the
// size of the lists, writes the file once and keeps at most the old file
// and the new one; a save that changes nothing writes nothing, and a kill
// or a full disk at any moment leaves the old file or the new one, never a
// part; what a killed save left beside it goes with the next save.
// A text longer than the bound is refused, the old file kept.

#include <memory>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Io/File.h"

class PlaylistFileWriter {
public:
    enum class Outcome { kWritten, kUnchanged, kTooLarge, kFailed };

    PlaylistFileWriter(const Qel::Base::String& path, long long maxBytes);
    ~PlaylistFileWriter();
    PlaylistFileWriter(const PlaylistFileWriter&) = delete;
    PlaylistFileWriter& operator=(const PlaylistFileWriter&) = delete;

    // The text is appended here; Next hands a full block on. False once the
    // save has failed (the rest need not be made).
    std::string& Text() { return block_; }
    bool Next() { return block_.size() < kBlock || Put(); }
    // Hands on the rest and ends the save.
    Outcome Finish();

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    // Compares the block with the old file and writes it once they differ.
    bool Put();
    bool Fail(Outcome outcome);
    // Opens the file beside and copies the old file's first `same_` bytes.
    bool StartAside();
    bool Write(const char* bytes, std::size_t count);

    Qel::Base::String path_;
    Qel::Base::String aside_;
    long long maxBytes_;
    std::string block_;
    std::string old_;                      // the old file's bytes beside the block
    std::unique_ptr<Qel::Io::File> from_;  // the old file while the text is the same
    std::unique_ptr<Qel::Io::File> to_;    // the file beside, once they differ
    long long size_ = 0;
    long long same_ = 0;                   // bytes of the text that are the old file's
    Outcome failed_ = Outcome::kWritten;
    bool ok_ = true;
};
