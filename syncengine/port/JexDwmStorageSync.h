#pragma once
// Makes what was written to a file of the host root, or the entries of one
// of its folders (files created, renamed or deleted there), last through a
// power loss: the write-aside and journal steps of the engine's stores
// depend on one step reaching the storage before the next begins. Also the
// rename those steps end with, which puts a file in another's place in one
// step.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

result dwm_syncToStorage(const Qel::Base::String& virtualPath);

// Renames a file of the host root over another one, which it replaces in one
// step; the folder still needs a sync for the rename to last.
result dwm_renameOver(const Qel::Base::String& fromVirtualPath, const Qel::Base::String& toVirtualPath);
