#pragma once
// Makes what was written to a file of the host root, or the entries of one
// of its folders (files created, renamed or deleted there), last through a
// power loss: the write-aside and journal steps of the engine's stores
// depend on one step reaching the storage before the next begins (the
// rename they end with is the platform's File::Replace).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

result dwm_syncToStorage(const Qel::Base::String& virtualPath);
