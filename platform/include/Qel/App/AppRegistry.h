#pragma once
// The running application's own key/value store. Each key holds one value
// of one type: integer, double or text. Keys are added with Add and changed
// with Set; Save makes the whole store persistent in "/Home/.appregistry.ini"
// (an INI file with one section per type, replaced in one step). The store
// is loaded from there when it is created, and the file made when missing. A missing key gives
// E_KEY_NOT_FOUND; reading or setting a key as another type than it holds
// gives E_INVALID_ARG. Owned by the application's life cycle (one per
// process); the calls are serialized, so a worker thread may use it too.

#include <mutex>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Io/Registry.h"

namespace Qel { namespace App {

class AppRegistry : public Base::Object {
public:
    // Loads the application's store ("/Home/.appregistry.ini").
    AppRegistry();
    // Loads the store kept in another file (tests, tools).
    explicit AppRegistry(const Base::String& registryPath);
    ~AppRegistry() override;
    AppRegistry(const AppRegistry&) = delete;
    AppRegistry& operator=(const AppRegistry&) = delete;

    // The outcome of loading at creation: E_SUCCESS also when there was no
    // file yet. After a failed load (no host root, an unreadable file) every
    // call gives E_INVALID_STATE, so nothing is written over the file.
    result GetLoadResult() const { return loadResult_; }

    // Adds a new key; E_OBJ_ALREADY_EXIST when it is there, E_INVALID_ARG for
    // an empty key, a key with "=" or blanks at its ends, or a line break.
    result Add(const Base::String& key, const Base::String& value);
    result Add(const Base::String& key, int value);
    result Add(const Base::String& key, double value);

    // Changes an existing key (E_KEY_NOT_FOUND otherwise).
    result Set(const Base::String& key, const Base::String& value);
    result Set(const Base::String& key, int value);
    result Set(const Base::String& key, double value);

    result Get(const Base::String& key, Base::String& value) const;
    result Get(const Base::String& key, int& value) const;
    result Get(const Base::String& key, double& value) const;

    result Remove(const Base::String& key);

    // Writes the store; the host's failure when the file cannot be written.
    result Save();

    static const char* const kDefaultPath;

private:
    // The section that holds a key of each type.
    static const char* const kIntegerSection;
    static const char* const kDoubleSection;
    static const char* const kTextSection;

    void Load();
    // The section holding key, or null when no section has it.
    const char* SectionOf(const Base::String& key) const;
    template <typename T>
    result AddTyped(const char* section, const Base::String& key, const T& value);
    template <typename T>
    result SetTyped(const char* section, const Base::String& key, const T& value);
    template <typename T>
    result GetTyped(const char* section, const Base::String& key, T& value) const;

    Base::String path_;
    result loadResult_ = E_SUCCESS;
    Io::Registry store_;
    mutable std::mutex lock_;
};

}}  // namespace Qel::App
