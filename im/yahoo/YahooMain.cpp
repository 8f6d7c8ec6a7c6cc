// Entry of LumoraIM-Yahoo: the framework with the Yahoo binding.

#include "YahooRequestController.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"
#include "transport/YahooSettings.h"

static RequestController* NewYahooRequestController() { return new YahooRequestController(); }

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    YahooSettings::ApplyEnvironment();   // servers named by the deployment
    SelectImBuild(kYahooBuild, &NewYahooRequestController);
    return RunLumoraIM(argc, argv);
}
