#pragma once
// Md5Hash is one kind of IHash (declared there with its siblings).

#include "Qel/Security/Crypto/IHash.h"
