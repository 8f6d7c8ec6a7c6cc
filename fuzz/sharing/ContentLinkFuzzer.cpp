// "ambrel://" content links put on the clipboard by other applications.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/PelagoContentManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Qel::Base::String;
    String link = String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    String id, type, title, mainUrl, subUrl, text, sender, error;
    int code = PelagoContentManager::ParseAmbrelContentsUrl(link, id, type, title, mainUrl, subUrl, text, sender, error);
    // Code 0 means the link was accepted. It may come without an id, but an id it does carry must
    // pass IsAcceptableContentId.
    if (code == 0 && !id.IsEmpty() && !PelagoContentManager::IsAcceptableContentId(id)) __builtin_trap();
    // An accepted link must also have a type letter that maps to a nonzero id.
    if (code == 0 && PelagoContentManager::TypeIdOfLetter(type) == 0) __builtin_trap();
    return 0;
}
