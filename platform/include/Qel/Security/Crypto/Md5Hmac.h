#pragma once
// Md5Hmac is one kind of IHmac (declared there with its siblings).

#include "Qel/Security/Crypto/IHmac.h"
