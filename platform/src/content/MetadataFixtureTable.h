#pragma once
// Internal: the metadata fixtures set by tests (MetadataFixtures), by host path.

#include <string>

#include "content/MediaProbe.h"

namespace Qel { namespace Content { namespace Internal {

bool FindMetadataFixture(const std::string& hostPath, MediaProbeResult& out);

}}}  // namespace Qel::Content::Internal
