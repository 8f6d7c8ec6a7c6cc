#pragma once
// Sha1Hash is one kind of IHash (declared there with its siblings).

#include "Qel/Security/Crypto/IHash.h"
