#include "profile/AmbrelProfileManager.h"

#include "Qel/App/AppRegistry.h"
#include "Qel/Security/KeyStore.h"
#include "app/Pelago.h"

using Qel::Base::String;

namespace {

const wchar_t* const kPasswordKeyAlias = L"Pelago.FACEBOOK_PWD";

Qel::App::AppRegistry* Registry() { return pApp ? pApp->GetAppRegistry() : nullptr; }

result Put(Qel::App::AppRegistry& registry, const wchar_t* key, const String& value)
{
    result r = registry.Set(String(key), value);
    if (r == E_KEY_NOT_FOUND) r = registry.Add(String(key), value);
    return r;
}

}  // namespace

bool AmbrelProfileManager::ProtectPassword(const String& password, String& stored)
{
    if (Pelago::IsNone(password)) {
        stored = String(L"-");
        return true;
    }
    return !IsFailed(Qel::Security::KeyStore::EncryptText(String(kPasswordKeyAlias), password, stored));
}

result AmbrelProfileManager::SetFacebookAccountToReg(const String& id, const String& protectedPassword)
{
    Qel::App::AppRegistry* registry = Registry();
    if (registry == nullptr) return E_INVALID_STATE;
    result r = Put(*registry, L"FACEBOOK_ID", id);
    if (!IsFailed(r)) r = Put(*registry, L"FACEBOOK_PWD", protectedPassword);
    if (!IsFailed(r)) r = registry->Save();
    return r;
}

result AmbrelProfileManager::GetFacebookAccountFromReg(String& id, String& password) const
{
    id = String(L"-");
    password = String(L"-");
    Qel::App::AppRegistry* registry = Registry();
    if (registry == nullptr) return E_INVALID_STATE;
    String stored;
    registry->Get(String(L"FACEBOOK_ID"), id);
    registry->Get(String(L"FACEBOOK_PWD"), stored);
    id.Trim();
    stored.Trim();
    if (Pelago::IsNone(stored) || IsFailed(Qel::Security::KeyStore::DecryptText(String(kPasswordKeyAlias), stored, password)))
        password = String(L"-");
    password.Trim();
    return E_SUCCESS;
}

result AmbrelProfileManager::ClearFacebookAccountInReg() { return SetFacebookAccountToReg(String(L"-"), String(L"-")); }
