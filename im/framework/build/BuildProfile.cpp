/*
 * Holds the running build's profile and factory; until SelectImBuild is called these are the Yahoo
 * profile and null. The profile is kept by address, so it must outlive its use.
 */
#include "build/BuildProfile.h"

namespace {
const BuildProfile* gProfile = &kYahooBuild;
RequestControllerFactory gFactory = nullptr;
}  // namespace

const BuildProfile& ImBuild() { return *gProfile; }

void SelectImBuild(const BuildProfile& profile, RequestControllerFactory factory)
{
    gProfile = &profile;
    gFactory = factory;
}

RequestControllerFactory ImBuildFactory() { return gFactory; }
