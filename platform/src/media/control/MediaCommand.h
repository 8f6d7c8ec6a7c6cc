#pragma once
// Internal: the control channel's "media" verb. Each part of the media
// layer (content store, player, recorder) adds its sub-commands; the first
// word after "media" picks one.

#include <functional>
#include <string>
#include <vector>

namespace Qel { namespace Media { namespace Internal {

using MediaSubcommand = std::function<std::string(const std::vector<std::string>& args)>;

// usage is shown by "media" alone; args exclude the sub-command word.
bool AddMediaSubcommand(const std::string& word, const std::string& usage, MediaSubcommand handler);

}}}  // namespace Qel::Media::Internal
