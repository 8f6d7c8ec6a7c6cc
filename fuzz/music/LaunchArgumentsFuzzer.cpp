// Feeds arbitrary launch argument lists to the launch-request reader, as a
// launcher or another application would hand them over: the input is cut
// into entries at NUL bytes; an entry starting with 0xFF stands for an
// object that is not a text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "App/LaunchRequest.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Qel::Base::Collection::ArrayList args;
    args.Construct();
    std::string entry;
    auto flush = [&] {
        if (!entry.empty() && static_cast<unsigned char>(entry[0]) == 0xFF)
            args.Add(new Qel::Base::Integer(static_cast<int>(entry.size())));
        else
            args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(entry)));
        entry.clear();
    };
    for (std::size_t i = 0; i < size && args.GetCount() < 64; ++i) {
        if (data[i] == 0) flush();
        else entry.push_back(static_cast<char>(data[i]));
    }
    flush();
    LaunchRequest request = LaunchRequest::FromArguments(&args);
    if (request.kind != LaunchRequest::SEARCH && !request.searchText.IsEmpty()) std::abort();
    args.RemoveAll(true);
    return 0;
}
