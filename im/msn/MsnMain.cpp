// Entry of LumoraIM-MSN: the framework with the MSN binding.

#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

// The binding's request controller; none until the binding is built.
static RequestController* NewMsnRequestController() { return nullptr; }

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    SelectImBuild(kMsnBuild, &NewMsnRequestController);
    return RunLumoraIM(argc, argv);
}
