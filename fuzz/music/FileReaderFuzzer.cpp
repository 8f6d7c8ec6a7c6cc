// Feeds arbitrary files to the readers of the service table, the basket
// file, the string table and the resource list, as a damaged or hand-edited file on the phone
// would reach them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Qel/Host/HostEnvironment.h"
#include "data/DataManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string root;
    if (root.empty()) {
        char folder[] = "/tmp/sonara-fuzz-XXXXXX";
        root = mkdtemp(folder) ? folder : "/tmp";
        Qel::Host::SetHostRoot(root);
        std::system(("mkdir -p " + root + "/Home " + root + "/Res/String/values").c_str());
        Qel::Host::SetResourceRoot(root + "/Res");
        DataManager::Create();
        StringTable::Create();
        ResManager::Create();
    }
    for (const char* name : {"/Home/input.xml", "/Res/String/values/strings.xml", "/Res/resource.xml"}) {
        FILE* f = std::fopen((root + name).c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    DataManager& d = *DataManager::ms_this;
    d.LoadServiceData(Qel::Base::String(u"/Home/input.xml"));
    d.IsServiceAvailable(234);
    d.LoadBasket(Qel::Base::String(u"/Home/input.xml"));
    d.Clear();
    StringTable::ms_this->LoadStringTable();
    StringTable::ms_this->GetString(Qel::Base::String(u"STR_DOWNLOADING"));
    ResManager::ms_this->Load(RES_GROUP_ALL);
    ResManager::ms_this->GetGenreBitmap(GENRE_ROCK);
    ResManager::ms_this->Remove(RES_GROUP_ALL);
    return 0;
}
