#pragma once
// Failure logging of the view layer: "[MirelView] Failed: %s" with the
// platform's message for the result, "[MirelView] Failed: null" for a
// missing object, each with the caller's signature and line.

#include "util/MirelLog.h"

#include "Qel/Base/Result.h"

#define MIREL_VIEW_FAILED(r) MIREL_LOG("[MirelView] Failed: %s", GetErrorMessage(r))
#define MIREL_VIEW_NULL() MIREL_LOG("[MirelView] Failed: null")

// Logs and returns a failed result.
#define MIREL_VIEW_TRY(expr)                    \
    do {                                        \
        result mirelViewTry_ = (expr);          \
        if (IsFailed(mirelViewTry_)) {          \
            MIREL_VIEW_FAILED(mirelViewTry_);   \
            return mirelViewTry_;               \
        }                                       \
    } while (0)

// Logs a missing object and returns the general failure.
#define MIREL_VIEW_REQUIRE(ptr)                 \
    do {                                        \
        if ((ptr) == nullptr) {                 \
            MIREL_VIEW_NULL();                  \
            return E_FAILURE;                   \
        }                                       \
    } while (0)
