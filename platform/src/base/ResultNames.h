#pragma once
// The result code of a constant's name, for what the host reads as text
// (the device profile's scripted outcomes): the inverse of GetErrorMessage.

#include <string>

#include "Qel/Base/Result.h"

// False when no result of the table has that name.
bool ResultOfName(const std::string& name, result& code);
