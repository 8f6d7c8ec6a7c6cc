// The deliverable's entry: the platform's launcher loads the library and
// calls QelMain with the launch arguments; the screens are installed into
// the main form before the application starts.

#include "app/Pelago.h"
#include "app/PelagoForms.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    PelagoForms::Install();
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(10);
    for (int i = 0; i < argc; ++i) args->Add(new Qel::Base::String(Qel::Base::String::FromUtf8(argv[i] ? argv[i] : "")));
    result r = Qel::App::Application::Execute(&Pelago::CreateInstance, args, 1);
    args->RemoveAll(true);
    delete args;
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
