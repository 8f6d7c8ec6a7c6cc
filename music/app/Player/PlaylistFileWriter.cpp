/*
 * Saves in two phases, told apart by which file is open. While from_ is open, Put only compares
 * blocks and counts the equal bytes in same_. At the first difference StartAside closes it, opens
 * to_ and copies those bytes, and from then on blocks are written. Finish must be called to put
 * the result in place; without it the destructor discards the file beside.
 */
#include "Player/PlaylistFileWriter.h"

#include <algorithm>
#include <cstring>

using Qel::Base::String;

namespace {

// Reads up to count bytes (fewer only at the end of the file) into out.
bool ReadUpTo(Qel::Io::File& file, std::string& out, std::size_t count) {
    out.resize(count);
    std::size_t got = 0;
    // One Read may give fewer bytes than asked for, so it is repeated until the count is reached
    // or nothing comes.
    while (got < count) {
        const int n = file.Read(out.data() + got, static_cast<int>(count - got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return got == count || GetLastResult() == E_END_OF_FILE;
}

}  // namespace

PlaylistFileWriter::PlaylistFileWriter(const String& path, long long maxBytes)
    : path_(path), aside_(path + String(u".tmp")), maxBytes_(maxBytes) {
    // The spare 4096 bytes let the text run somewhat past a block before Next hands it on, without
    // a reallocation.
    block_.reserve(kBlock + 4096);
    Qel::Io::File::Remove(aside_);   // what a save killed half way left (as large as the file)
    from_ = std::make_unique<Qel::Io::File>();
    // With no old file to compare with, from_ stays empty and the first Put starts the file beside
    // at once.
    if (from_->Construct(path, String(u"r")) != E_SUCCESS) from_.reset();
}

PlaylistFileWriter::~PlaylistFileWriter() {
    if (!to_) return;
    // Still open means the save did not complete; the file is closed before it is removed.
    to_.reset();
    Qel::Io::File::Remove(aside_);
}

bool PlaylistFileWriter::Fail(Outcome outcome) {
    ok_ = false;
    failed_ = outcome;
    return false;
}

bool PlaylistFileWriter::Write(const char* bytes, std::size_t count) {
    return count == 0 || to_->Write(bytes, static_cast<int>(count)) == E_SUCCESS || Fail(Outcome::kFailed);
}

bool PlaylistFileWriter::StartAside() {
    from_.reset();
    Qel::Io::File::Remove(aside_);
    to_ = std::make_unique<Qel::Io::File>();
    if (to_->Construct(aside_, String(u"w"), true) != E_SUCCESS) {
        to_.reset();
        return Fail(Outcome::kFailed);
    }
    if (same_ == 0) return true;
    // Opened afresh, because from_ had already read into the block that differs.
    Qel::Io::File old;
    if (old.Construct(path_, String(u"r")) != E_SUCCESS) return Fail(Outcome::kFailed);
    for (long long left = same_; left > 0;) {
        const std::size_t part = static_cast<std::size_t>(std::min<long long>(left, kBlock));
        if (!ReadUpTo(old, old_, part) || old_.size() != part) return Fail(Outcome::kFailed);
        if (!Write(old_.data(), part)) return false;
        left -= static_cast<long long>(part);
    }
    return true;
}

bool PlaylistFileWriter::Put() {
    if (!ok_) return false;
    size_ += static_cast<long long>(block_.size());
    // Checked before the block is compared or written, so no text past the bound reaches the disk.
    if (size_ > maxBytes_) return Fail(Outcome::kTooLarge);
    if (from_) {
        if (ReadUpTo(*from_, old_, block_.size()) && old_ == block_) {
            same_ += static_cast<long long>(block_.size());
            block_.clear();
            return true;
        }
        if (!StartAside()) return false;
    } else if (!to_ && !StartAside()) {
        return false;
    }
    const bool written = Write(block_.data(), block_.size());
    block_.clear();
    return written;
}

PlaylistFileWriter::Outcome PlaylistFileWriter::Finish() {
    // With neither file open there was no old file and no full block; Put then still creates the
    // file, even for an empty text.
    if (!block_.empty() || (!from_ && !to_)) Put();
    if (!ok_) return failed_;
    if (from_) {
        // The whole text is the old file's start: unchanged when that is all of it.
        char more = 0;
        // One more byte in the old file means the new text is only its beginning, so the shorter
        // version has to be written.
        if (from_->Read(&more, 1) == 0 && GetLastResult() == E_END_OF_FILE) return Outcome::kUnchanged;
        if (!StartAside()) return failed_;
    }
    // Flushed and closed before the rename, so the old file is replaced only by a complete one.
    result r = to_->Flush();
    to_.reset();
    if (r == E_SUCCESS) r = Qel::Io::File::Replace(aside_, path_);
    if (r == E_SUCCESS) return Outcome::kWritten;
    Qel::Io::File::Remove(aside_);
    return Outcome::kFailed;
}
