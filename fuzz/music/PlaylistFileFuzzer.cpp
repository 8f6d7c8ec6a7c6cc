// Feeds arbitrary files to the play-list reader, as a damaged or
// hand-edited "/Home/playlist.xml" would reach the player at start-up, and
// saves what was read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Player/MusicPlayer.h"
#include "Qel/Host/HostEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string root;
    if (root.empty()) {
        char folder[] = "/tmp/sonara-playlist-fuzz-XXXXXX";
        root = mkdtemp(folder) ? folder : "/tmp";
        Qel::Host::SetHostRoot(root);
        std::system(("mkdir -p " + root + "/Home").c_str());
    }
    FILE* f = std::fopen((root + "/Home/playlist.xml").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    MusicPlayer::Create();
    MusicPlayer& player = *MusicPlayer::ms_this;
    for (int i = 0; i < player.GetMyAlbumCount(); ++i) player.GetMyAlbum(i)->GetCount();
    player.GetAllTrackMap()->GetCount();
    player.SavePlaylist();
    MusicPlayer::Destroy();
    return 0;
}
