/*
 * Calls the factory the build profile supplies, or returns null without one.
 */
#include "seam/IMFactory.h"

#include "build/BuildProfile.h"

RequestController* IMFactory::getNewRequestController()
{
    RequestControllerFactory factory = ImBuildFactory();
    return factory ? factory() : nullptr;
}
