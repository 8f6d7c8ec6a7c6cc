#pragma once
// The key of the local store (the settings registry and the database): one
// per install, drawn at the first start and kept by the platform's key
// store under ALIAS; never logged nor written in the clear. Stores of
// earlier versions were sealed with the built-in SMSConst::secretKey (which
// the server's data still uses): they are re-keyed aside and renamed over,
// so a kill at any step leaves a store that one of the two keys opens.

#include <functional>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"

namespace StoreKey {

inline constexpr const char* ALIAS = "messenger.store";

// The per-install key (16 bytes); the key store's failure otherwise.
result Get(Qel::Base::ByteBuffer& key);
// The built-in key that stores of earlier versions were sealed with.
void Legacy(Qel::Base::ByteBuffer& key);

// Tests: called after each step of a re-keying ("settings exported",
// "settings replaced", "store exported", "store replaced"),
// so that a child process can be killed there.
void SetStepHookForTests(std::function<void(const char* step)> hook);
void Step(const char* step);

}  // namespace StoreKey
