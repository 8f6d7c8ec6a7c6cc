#pragma once
// Blocking and unblocking a user as the running build's service does it:
// the ignore list in the Yahoo and Google Talk builds, the block operations
// in the MSN build. The id belongs to the request. The buddy list's
// BlockContact and UnBlockContact and the conversations' BlockOrUnBlockContact
// are defined beside it.

#include "runtime/IMString.h"

void SendBlockRequest(IMString* id, bool block);
