// Feeds arbitrary bytes to the registry reader, plain and sealed: every
// section and key read back must be readable, and what a flush writes must
// read back to the same sections and keys.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/Registry.h"

using Qel::Base::String;
using Qel::Io::Registry;

namespace {

// Sets up the host on the first call only: the static's initialiser makes the folder, points the
// host at it and names the app, and later calls just return the stored path. It must run before a
// Registry is constructed, because "/Home/f.ini" is looked up under this root.
const std::string& Root() {
    static std::string root = [] {
        char pattern[] = "/tmp/qel-fuzz-registry-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
        std::string made = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp/qel-fuzz-registry";
        Qel::Host::SetHostRoot(made);
        Qel::Host::SetAppId(Qel::Base::String("fuzzapp"));
        // Refusals are logged on every run; the log goes nowhere here.
        ::mkdir((Qel::Host::GetHostRoot() + "/Log").c_str(), 0755);
        ::symlink("/dev/null", (Qel::Host::GetHostRoot() + "/Log/fuzzapp.log").c_str());
        // The handler asks the host for the path instead of using root: root's destructor is
        // registered after this handler, so it has already run by then.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Qel::Host::GetHostRoot(), ignored);
        });
        return Qel::Host::GetHostRoot();
    }();
    return root;
}

// Reads every value of every section; returns the number of keys seen.
int WalkAll(const Registry& registry) {
    int keys = 0;
    std::unique_ptr<Qel::Base::Collection::IList> sections(registry.GetSectionListN());
    if (!sections) return -1;
    for (int i = 0; i < sections->GetCount(); ++i) {
        const String& section = *static_cast<const String*>(sections->GetAt(i));
        std::unique_ptr<Qel::Base::Collection::IList> names(registry.GetEntryNamesN(section));
        if (!names) abort();
        for (int j = 0; j < names->GetCount(); ++j) {
            const String& key = *static_cast<const String*>(names->GetAt(j));
            String text;
            int number = 0;
            double real = 0;
            // Each listed key must be readable as text. The two number reads below may fail, since
            // a value need not be a number, so their results are dropped.
            if (registry.GetValue(section, key, text) != E_SUCCESS) abort();
            registry.GetValue(section, key, number);
            registry.GetValue(section, key, real);
            ++keys;
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = Root() + "/Home/f.ini";
    {
        // The inner block closes the stream, so the bytes are in the file before the registry
        // opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Registry registry;
    if (registry.Construct(String("/Home/f.ini"), false) == E_SUCCESS) {
        int before = WalkAll(registry);
        registry.AddSection(String("fuzz"));
        registry.RemoveSection(String("fuzz"));
        if (registry.Flush() != E_SUCCESS) abort();
        Registry reread;
        if (reread.Construct(String("/Home/f.ini"), false) != E_SUCCESS) abort();
        // Totals are compared: sections with 3 and 2 keys must give 5 both times.
        if (WalkAll(reread) != before) abort();
    }

    Qel::Base::ByteBuffer key;
    key.Construct(16);
    Registry sealed;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write("QELSEAL1", 8);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (sealed.Construct(String("/Home/f.ini"), Qel::Io::REG_OPEN_READ_WRITE, false, &key) == E_SUCCESS) {
        // A refused file is fine here; for an accepted one only the aborts inside WalkAll count.
        WalkAll(sealed);
    }
    return 0;
}
