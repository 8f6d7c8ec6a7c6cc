/*
 * Keeps canned probe results in one process-wide map keyed by host path. Set translates a virtual
 * path and stores a result under it, FindMetadataFixture copies it out by exact string match, and
 * Clear empties the map; all three hold the same mutex while they touch it.
 */
#include "Qel/Content/MetadataFixtures.h"

#include <map>
#include <mutex>

#include "Qel/Host/HostEnvironment.h"
#include "content/MetadataFixtureTable.h"

namespace Qel { namespace Content {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, Internal::MediaProbeResult>& Table() {
    // Allocated once and never freed, so no destructor runs at exit while something may still look
    // a path up.
    static auto* table = new std::map<std::string, Internal::MediaProbeResult>();
    return *table;
}

}  // namespace

result MetadataFixtures::Set(const Base::String& virtualPath, const MetadataFixture& fixture) {
    std::string hostPath;
    result r = Host::MapPath(virtualPath, hostPath);
    if (r != E_SUCCESS) return r;
    Internal::MediaProbeResult probe;
    probe.kind = fixture.type;
    probe.title = fixture.title.ToUtf8();
    probe.artist = fixture.artist.ToUtf8();
    probe.album = fixture.album.ToUtf8();
    probe.genre = fixture.genre.ToUtf8();
    probe.track = fixture.track;
    probe.year = fixture.year;
    probe.bitrate = fixture.bitrate;
    probe.durationMs = fixture.durationMs;
    // Set for every type, video included; container, composer, sample rate, channels and picture
    // keep their defaults.
    probe.audioStreams = 1;
    probe.videoStreams = fixture.type == CONTENT_TYPE_VIDEO ? 1 : 0;
    probe.width = fixture.width;
    probe.height = fixture.height;
    std::lock_guard<std::mutex> guard(Lock());
    // A second Set for the same path replaces the earlier result.
    Table()[hostPath] = probe;
    return E_SUCCESS;
}

void MetadataFixtures::Clear() {
    std::lock_guard<std::mutex> guard(Lock());
    Table().clear();
}

namespace Internal {

bool FindMetadataFixture(const std::string& hostPath, MediaProbeResult& out) {
    std::lock_guard<std::mutex> guard(Lock());
    auto found = Table().find(hostPath);
    if (found == Table().end()) return false;
    out = found->second;
    return true;
}

}  // namespace Internal

}}  // namespace Qel::Content
