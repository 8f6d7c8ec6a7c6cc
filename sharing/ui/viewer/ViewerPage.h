#pragma once
// The HTML page a viewer shows its content in, "/Home/C/<content id>.html":
// written beside its place ("<page>.part") and renamed over an older page
// in one step, so that a full disk or a kill leaves the older page or the
// new one whole, never a part; a failed write leaves nothing beside it.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace ViewerPage {

result WriteWhole(const Qel::Base::String& path, const Qel::Base::String& page);

}  // namespace ViewerPage
