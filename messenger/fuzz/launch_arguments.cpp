// Launch arguments from arbitrary bytes (NUL-separated) through the
// application's reading of them and the first-form choice: the launch kind
// stays 0, 1 or 2 and the start mode 0, 1 or 2, whatever the arguments.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "InitConst.h"
#include "InitialApp.h"
#include "Parlo.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "StartForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Base::Collection::ArrayList args;
    args.Construct(10);
    std::string all(reinterpret_cast<const char*>(data), size), part;
    for (char c : all) {
        if (c == '\0') {
            args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(part)));
            part.clear();
        } else {
            part += c;
        }
    }
    args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(part)));
    InitConst::PUSH_LAUNCHED = 0;
    InitConst::PUSH_LAUNCH_MESSAGE = Qel::Base::String();
    InitConst::UID = (size & 1) ? Qel::Base::String("u1") : InitConst::NOTFOUND;
    Parlo::AnalyzeArgumentList(&args);
    if (InitConst::PUSH_LAUNCHED < 0 || InitConst::PUSH_LAUNCHED > 2) abort();
    if (InitConst::PUSH_LAUNCHED == 2 && InitConst::PUSH_LAUNCH_MESSAGE.Contains(Qel::Base::String("/"))) abort();
    int mode = InitialApp::SelectForm();
    if (mode < 0 || mode > 2) abort();
    // Without a running application there is no form manager: nothing shows.
    StartForm().FormInit(mode);
    args.RemoveAll(true);
    return 0;
}
