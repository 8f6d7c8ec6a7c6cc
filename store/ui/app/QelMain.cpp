// The deliverable's entry: the platform's launcher loads the library and
// calls QelMain with the launch arguments.

#include "app/Mirel.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/String.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    AppLog("Application started.");
    Qel::Base::Collection::ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i) args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(argv[i] ? argv[i] : "")));
    result r = Qel::App::Application::Execute(&Mirel::CreateInstance, &args, 1);
    if (IsFailed(r)) AppLogException("Application execution failed-[%s].", GetErrorMessage(r));
    args.RemoveAll(true);
    AppLog("Application finished.");
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
