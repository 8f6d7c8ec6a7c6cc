/*
 * Stores an application's settings in a file with one section for each value type: integer, double
 * and text. The public Add, Set and Get overloads pick the section from the C++ type and pass it
 * to a shared template, which takes the lock, checks that the store could be opened and looks up
 * where the key lives. A key belongs to one section at a time, so its type is fixed until it is
 * removed. Save flushes the store.
 */
#include "Qel/App/AppRegistry.h"

#include "io/IoLog.h"

namespace Qel { namespace App {

using Base::String;

const char* const AppRegistry::kDefaultPath = "/Home/.appregistry.ini";
const char* const AppRegistry::kIntegerSection = "Integer";
const char* const AppRegistry::kDoubleSection = "Double";
const char* const AppRegistry::kTextSection = "String";

AppRegistry::AppRegistry() : path_(kDefaultPath) { Load(); }

AppRegistry::AppRegistry(const String& registryPath) : path_(registryPath) { Load(); }

AppRegistry::~AppRegistry() = default;

// Called from the constructors, which cannot return a failure. The result is kept in loadResult_,
// and the public methods answer E_INVALID_STATE if it is a failure.
void AppRegistry::Load() {
    loadResult_ = store_.Construct(path_, Io::REG_OPEN_READ_WRITE_CREATE, true);
    if (IsFailed(loadResult_)) {
        QEL_IO_LOG("application registry \"%s\" not available: %s", path_.ToUtf8().c_str(),
                            GetErrorMessage(loadResult_));
        return;
    }
    // A store from an earlier run has its sections already.
    for (const char* section : {kIntegerSection, kDoubleSection, kTextSection}) store_.AddSection(String(section));
}

// Gives the section that holds the key, or null. The caller must hold lock_. Each section is read
// as text, since only the presence of the key matters. The result is one of the three constants
// themselves, which lets callers compare pointers.
const char* AppRegistry::SectionOf(const String& key) const {
    String ignored;
    for (const char* section : {kIntegerSection, kDoubleSection, kTextSection}) {
        if (store_.GetValue(String(section), key, ignored) == E_SUCCESS) return section;
    }
    return nullptr;
}

// A key is refused if any section has it, not just the one for T: after Add("volume", 5), adding
// "volume" as text gives E_OBJ_ALREADY_EXIST.
template <typename T>
result AppRegistry::AddTyped(const char* section, const String& key, const T& value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsFailed(loadResult_)) return E_INVALID_STATE;
    if (SectionOf(key) != nullptr) return E_OBJ_ALREADY_EXIST;
    return store_.AddValue(String(section), key, value);
}

// Changes existing keys only; a new one has to go through Add.
template <typename T>
result AppRegistry::SetTyped(const char* section, const String& key, const T& value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsFailed(loadResult_)) return E_INVALID_STATE;
    const char* holder = SectionOf(key);
    if (holder == nullptr) return E_KEY_NOT_FOUND;
    // Compares addresses, not characters. This holds because the overloads pass the same constants
    // that SectionOf returns. A key of another type is refused, so Set never moves it to a new
    // section.
    if (holder != section) return E_INVALID_ARG;
    return store_.SetValue(String(section), key, value);
}

template <typename T>
result AppRegistry::GetTyped(const char* section, const String& key, T& value) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsFailed(loadResult_)) return E_INVALID_STATE;
    const char* holder = SectionOf(key);
    if (holder == nullptr) return E_KEY_NOT_FOUND;
    // No conversion between types: reading an integer key as a double gives E_INVALID_ARG.
    if (holder != section) return E_INVALID_ARG;
    return store_.GetValue(String(section), key, value);
}

result AppRegistry::Add(const String& key, const String& value) { return AddTyped(kTextSection, key, value); }
result AppRegistry::Add(const String& key, int value) { return AddTyped(kIntegerSection, key, value); }
result AppRegistry::Add(const String& key, double value) { return AddTyped(kDoubleSection, key, value); }

result AppRegistry::Set(const String& key, const String& value) { return SetTyped(kTextSection, key, value); }
result AppRegistry::Set(const String& key, int value) { return SetTyped(kIntegerSection, key, value); }
result AppRegistry::Set(const String& key, double value) { return SetTyped(kDoubleSection, key, value); }

result AppRegistry::Get(const String& key, String& value) const { return GetTyped(kTextSection, key, value); }
result AppRegistry::Get(const String& key, int& value) const { return GetTyped(kIntegerSection, key, value); }
result AppRegistry::Get(const String& key, double& value) const { return GetTyped(kDoubleSection, key, value); }

// Works for a key of any type, and afterwards the key can be added again with another one.
result AppRegistry::Remove(const String& key) {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsFailed(loadResult_)) return E_INVALID_STATE;
    const char* holder = SectionOf(key);
    if (holder == nullptr) return E_KEY_NOT_FOUND;
    return store_.RemoveValue(String(holder), key);
}

result AppRegistry::Save() {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsFailed(loadResult_)) return E_INVALID_STATE;
    return store_.Flush();
}

}}  // namespace Qel::App
