#pragma once
// The entries of one folder as they were when Directory::ReadN ran ("." and
// ".." first, then the names in the host's order). Files removed or added
// later do not change it, so callers may delete entries while they walk.
// The first MoveNext moves to the first entry; past the last it gives
// E_OUT_OF_RANGE. Owned by whoever called ReadN; one thread at a time.

#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Io/DirEntry.h"

namespace Qel { namespace Io {

class DirEnumerator : public Base::Object {
public:
    explicit DirEnumerator(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
    ~DirEnumerator() override = default;
    DirEnumerator(const DirEnumerator&) = delete;
    DirEnumerator& operator=(const DirEnumerator&) = delete;

    result MoveNext();
    // The entry MoveNext moved to; an empty entry before the first MoveNext
    // (last result E_INVALID_STATE) and after the end.
    DirEntry GetCurrentDirEntry() const;
    result Reset();

private:
    std::vector<DirEntry> entries_;
    long current_ = -1;   // -1 before the first entry
};

}}  // namespace Qel::Io
