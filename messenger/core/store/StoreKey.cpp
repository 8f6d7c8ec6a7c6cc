/*
 * Hands out the two keys that can open the local store and relays the names of re-keying steps to
 * a hook that tests install.
 */
#include "StoreKey.h"

#include "Qel/Security/KeyStore.h"
#include "SMSConst.h"

namespace StoreKey {

namespace {
std::function<void(const char*)>& Hook() {
    static std::function<void(const char*)> hook;
    return hook;
}
}  // namespace

result Get(Qel::Base::ByteBuffer& key) {
    return Qel::Security::KeyStore::GetKey(Qel::Base::String(ALIAS), key);
}

void Legacy(Qel::Base::ByteBuffer& key) {
    key.Construct(SMSConst::SECRET_KEY_SIZE);
    key.SetArray(SMSConst::secretKey, 0, SMSConst::SECRET_KEY_SIZE);
    key.Flip();
}

void SetStepHookForTests(std::function<void(const char* step)> hook) { Hook() = std::move(hook); }

void Step(const char* step) {
    // With no hook installed the std::function is empty and the step does nothing.
    if (Hook()) Hook()(step);
}

}  // namespace StoreKey
