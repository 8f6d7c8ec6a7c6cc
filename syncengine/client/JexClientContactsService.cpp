// The contacts service's merger.

#include "JexClientContactsService.h"

#include "JexContact.h"

// Makes a new JexContactMerger on each call; the caller owns it.
std::unique_ptr<IJexLogChangeMerger> JexClientContactsService::createMerger() {
  return std::make_unique<JexContactMerger>();
}
