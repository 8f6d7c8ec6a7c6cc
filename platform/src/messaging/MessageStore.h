#pragma once
// Internal: the host folders behind messaging ("<host root>/Messaging/...")
// and the sending side's "later" on the caller's loop.

#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Messaging {

// Writes one record file "<root>/Messaging/<folder>/<prefix>-<stamp>.txt"
// (mode 0600; folders created). E_INVALID_STATE without a host root,
// E_STORAGE_FULL when the disk is full or the file-size limit is reached,
// E_IO for other failures; errno then tells what it met.
// The record's host path comes back in path when given.
result WriteRecord(const std::string& folder, const std::string& prefix, const std::string& content,
                   std::string* path = nullptr);
// Writes "<root>/Messaging/<relative>" whole (replacing it in one step);
// results as WriteRecord.
result WriteMessagingFile(const std::string& relative, const std::string& content);
// The host path of "<root>/Messaging/<relative>" (empty without a root).
std::string MessagingPath(const std::string& relative);
// Regular files of a messaging folder, sorted by name (oldest first).
std::vector<std::string> ListRecords(const std::string& folder);
// The current time in UTC, whole seconds.
Base::DateTime NowUtc();
// Runs task shortly on the calling thread's loop; false without a loop.
bool RunLater(std::function<void()> task);

}}  // namespace Qel::Messaging
