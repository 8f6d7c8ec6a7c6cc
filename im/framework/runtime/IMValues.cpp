/*
 * Hands out copies of two shared boxed booleans, each built on first use.
 */
#include "runtime/IMValues.h"

IMBoolean IMBoolean::GetTrue()
{
    static const IMBoolean shared(true);   // one-time, thread-safe initialisation
    return shared;
}

IMBoolean IMBoolean::GetFalse()
{
    static const IMBoolean shared(false);
    return shared;
}
