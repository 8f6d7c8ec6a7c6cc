// Maps arbitrary virtual paths: whatever MapPath accepts must name a place
// inside the host root (or the resource root), with no ".." and no link on
// the way that leads outside. The root holds links that point out, in, and
// nowhere, so the fuzzer can find its way to them.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"

namespace {

struct Setup {
    std::string root;
    std::string outside;
};

const Setup& TheSetup() {
    static Setup setup = [] {
        char rootPattern[] = "/tmp/qel-fuzz-path-XXXXXX";
        char outsidePattern[] = "/tmp/qel-fuzz-outside-XXXXXX";
        Setup made;
        made.outside = ::mkdtemp(outsidePattern) != nullptr ? outsidePattern : "/tmp";
        std::string root = ::mkdtemp(rootPattern) != nullptr ? rootPattern : "/tmp/qel-fuzz-path";
        Qel::Host::SetHostRoot(root);
        Qel::Host::SetAppId(Qel::Base::String("fuzzapp"));
        made.root = Qel::Host::GetHostRoot();
        ::symlink(made.outside.c_str(), (made.root + "/Home/out").c_str());
        ::symlink("../../..", (made.root + "/Home/Share/up").c_str());
        ::symlink((made.root + "/Media").c_str(), (made.root + "/Home/media").c_str());
        ::symlink("/nonexistent/x", (made.root + "/Home/dangling").c_str());
        ::mkdir((made.root + "/Home/a").c_str(), 0755);
        // Refusals are logged on every run; the log goes nowhere here.
        ::mkdir((made.root + "/Log").c_str(), 0755);
        ::symlink("/dev/null", (made.root + "/Log/fuzzapp.log").c_str());
        return made;
    }();
    // Registered once the setup is complete, so it runs before the setup goes away.
    static const bool cleanup = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(TheSetup().root, ignored);
        std::filesystem::remove_all(TheSetup().outside, ignored);
    }) == 0;
    (void)cleanup;
    return setup;
}

bool Inside(const std::string& path, const std::string& base) {
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                            path[base.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Setup& setup = TheSetup();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string host;
    if (Qel::Host::MapPath(Qel::Base::String::FromUtf8(text), host) != E_SUCCESS) return 0;
    if (!Inside(host, setup.root) && !Inside(host, Qel::Host::GetResourceRoot())) abort();
    if (host.find("/../") != std::string::npos || (host.size() >= 3 && host.compare(host.size() - 3, 3, "/..") == 0)) {
        abort();
    }
    // The longest existing part, links resolved, stays inside the root.
    std::string probe = host;
    while (!probe.empty()) {
        struct stat st {};
        if (::lstat(probe.c_str(), &st) == 0) {
            char resolved[PATH_MAX];
            if (::realpath(probe.c_str(), resolved) == nullptr) abort();
            if (!Inside(resolved, setup.root)) abort();
            break;
        }
        probe.resize(probe.rfind('/'));
    }
    return 0;
}
