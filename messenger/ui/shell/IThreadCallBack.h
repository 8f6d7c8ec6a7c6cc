#pragma once
// Work that a worker thread hands to the main thread (form-manager event
// 301); the form manager calls OnMainThread and never deletes the object.

#include "Qel/Base/Object.h"

class IThreadCallBack : public Qel::Base::Object {
public:
    virtual void OnMainThread() = 0;
};
