// Entry of LumoraIM-GTalk: the framework alone, without a binding yet.

#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv)
{
    SelectImBuild(kGtalkBuild, nullptr);
    return RunLumoraIM(argc, argv);
}
