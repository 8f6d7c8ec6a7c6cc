// The deliverable's entry: the platform's launcher loads the library and
// calls QelMain with the launch arguments.

#include "Parlo.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(10);
    for (int i = 0; i < argc; ++i) args->Add(new Qel::Base::String(Qel::Base::String::FromUtf8(argv[i] ? argv[i] : "")));
    result r = Qel::App::Application::Execute(&Parlo::CreateInstance, args);
    args->RemoveAll(true);
    delete args;
    // A failure whose low 16 bits are 0 must still read as a failure.
    if (IsFailed(r)) return (r & 0xFFFF) != 0 ? static_cast<int>(r & 0xFFFF) : 1;
    return 0;
}
