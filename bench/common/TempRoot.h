#pragma once
// A benchmark's host root: a fresh folder under the temporary folder (TMPDIR
// when set, so that the folder tools/bench-report and tools/bench-pass give
// each run holds it), removed with the object. ProcessTempRoot keeps one for
// the whole run of a program, removed when the program ends; NewTempFolder
// makes one its caller removes.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qelbench {

inline std::string NewTempFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

class TempRoot {
public:
    explicit TempRoot(const std::string& name) : path_(NewTempFolder(name)) {}
    ~TempRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline const std::string& ProcessTempRoot(const std::string& name)
{
    static TempRoot root(name);
    return root.Path();
}

}  // namespace qelbench
