#pragma once
// The store client's own names for the platform's string and result types,
// used in the signatures of its engine, settings and utility classes.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

typedef Qel::Base::String MIString;
typedef result MIResult;
