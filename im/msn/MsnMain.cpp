// Entry of LumoraIM-MSN: the framework with the MSN binding.

#include "MsnRequestController.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"
#include "session/MsnSettings.h"

static RequestController* NewMsnRequestController() { return new MsnRequestController(); }

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    MsnSettings::ApplyEnvironment();   // servers named by the deployment
    SelectImBuild(kMsnBuild, &NewMsnRequestController);
    return RunLumoraIM(argc, argv);
}
