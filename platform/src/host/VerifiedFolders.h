#pragma once
// Host folders already found to lie inside their virtual root (no link on
// the way leads out), remembered by device and inode: while a folder's path
// still leads to the same folder, a path inside it needs no second walk of
// its components. A new host or resource root forgets them all. Any thread.

#include <sys/stat.h>

#include <string>

namespace Qel { namespace Host {

class VerifiedFolders {
public:
    // True when folder was verified and st (its stat, links followed) is
    // still the folder that was verified.
    static bool Contains(const std::string& folder, const struct stat& st);
    static void Add(const std::string& folder, const struct stat& st);
    static void Clear();
};

}}  // namespace Qel::Host
