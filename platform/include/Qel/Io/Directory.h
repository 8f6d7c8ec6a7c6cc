#pragma once
// A folder on a virtual path (see Qel/Host/HostEnvironment.h). Construct on
// a missing folder gives E_FILE_NOT_FOUND, which callers use as an
// existence test; ReadN lists it. The statics create, remove and rename
// folders; "/Res" is read-only. One thread at a time per object.

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io {

class DirEnumerator;

class Directory : public Base::Object {
public:
    Directory();
    ~Directory() override;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // E_FILE_NOT_FOUND when there is no folder at the path (a file there
    // included).
    result Construct(const Base::String& dirPath);
    // A new listing with "." and ".."; null with the last result set on a
    // failure.
    DirEnumerator* ReadN();

    // E_FILE_ALREADY_EXIST when something is at the path; without
    // createParentDirectories a missing parent gives E_FILE_NOT_FOUND.
    static result Create(const Base::String& dirPath, bool createParentDirectories = false);
    // Without recursive a folder that is not empty gives E_INVALID_OPERATION.
    // Links inside are removed, never followed.
    static result Remove(const Base::String& dirPath, bool recursive = false);
    // Fails with E_FILE_ALREADY_EXIST when the target exists.
    static result Rename(const Base::String& orgDirPath, const Base::String& newDirPath);
    static result Move(const Base::String& orgDirPath, const Base::String& newDirPath);

private:
    std::string hostPath_;
    bool constructed_ = false;
};

}}  // namespace Qel::Io
