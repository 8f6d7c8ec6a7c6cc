#pragma once
// The request class of each request type, for the request manager's factory.

#include "request/RequestManager.h"

// The maker of the type's request class, or null for a type without one.
RequestManager::Factory DefaultRequestFactory(RequestType type);
