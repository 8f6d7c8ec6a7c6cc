#pragma once
// Whether a container deletes the elements it still holds when it is
// destroyed. Removing calls decide for themselves through their flag
// (RemoveAll(true) deletes, RemoveAll(false) does not), whatever this says.

namespace Qel { namespace Base { namespace Collection {

enum class ElementOwnership { NotOwned, Owned };

}}}  // namespace Qel::Base::Collection
