// Entry of LumoraIM-Yahoo: the framework with the Yahoo binding.

#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

// The binding's request controller; none until the binding is built.
static RequestController* NewYahooRequestController() { return nullptr; }

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    SelectImBuild(kYahooBuild, &NewYahooRequestController);
    return RunLumoraIM(argc, argv);
}
