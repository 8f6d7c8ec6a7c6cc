#pragma once
// The alphabetical index over the entries of all user play lists: groups
// keyed by the upper-cased first character of the title, keys in ascending
// code-point order, entries of a group in ascending order of their
// lower-cased titles (an equal title goes after). A track (same track id)
// or file (same path) is listed once; its further play-list entries are
// kept as duplicates. The flat index of an entry counts the entries of all
// groups before its own. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Player/Mp3Records.h"

class AllTracksMap : public Qel::Base::Object {
public:
    using Text = const Qel::Base::String&;

    // One play-list entry for Build.
    struct Source {
        Qel::Base::String title, trackId, path;
        int myAlbumIndex = -1;
        int trackIndex = -1;
    };
    // The map anew from the entries in play-list order, as adding them one
    // by one would make it, in the time of a sort; returns how many were
    // refused (no title).
    int Build(const std::vector<Source>& sources);
    // The same a part at a time (a long play-list file read over turns of
    // the loop): BeginParts empties the map, each AddPart takes the next
    // entries in play-list order (sorted, then merged into their groups) and
    // returns how many it refused, EndParts drops what the parts needed to
    // find duplicates. A part costs its own sort and a pass over the groups
    // it joins.
    void BeginParts();
    int AddPart(const std::vector<Source>& sources);
    void EndParts();

    // Adds an entry; flatIndex is -1 unless it went into a group. False for an empty title.
    bool AddMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex, int& flatIndex);
    // Removes the entry of a play-list position and lowers the track indices
    // behind it; flatIndex names a removed group entry, else -1.
    bool DeleteMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex, int& flatIndex);
    bool DeleteMp3Info(int group, int index);
    bool ContainsKey(Text key, int& index) const;

    int GetGroupCount() const { return static_cast<int>(m_groupNames.size()); }
    Qel::Base::String GetGroupName(int group) const;
    int GetCount() const;
    int GetCount(int group) const;
    int GetIndex(int group, int index) const;
    IndexedMp3Info* GetAt(int group, int index) const;
    IndexedMp3Info* GetAt(int flatIndex) const;

    void DecreaseMyAlbumIndex(int myAlbumIndex);
    IndexedMp3Info* FindAndDecreaseTrackIndex(Text trackId, Text path, int myAlbumIndex, int trackIndex, int& group,
                                              int& index);
    bool FindFirstSameMp3Info(Text trackId, Text path, int& myAlbumIndex, int& trackIndex) const;
    bool DeleteFirstSameMp3Info(Text trackId, Text path);
    void RemoveAll();

    // Changes with every change of the map, and with MarkChanged: a number
    // no other map of the process ever had. What a screen keeps of the
    // entries' records holds while it stays the same.
    std::uint64_t GetRevision() const { return m_revision; }
    // The records the entries name changed without the map (a play list
    // reordered or emptied).
    void MarkChanged();

    // The duplicates, for tests and the screens' counts.
    int GetSameCount() const { return static_cast<int>(m_sameMp3List.size()); }
    const IndexedMp3Info* GetSameAt(int index) const;

    AllTracksMap();
    ~AllTracksMap() override;
    AllTracksMap(AllTracksMap&& other) noexcept;
    AllTracksMap& operator=(AllTracksMap&& other) noexcept;

private:
    using Entry = std::unique_ptr<IndexedMp3Info>;
    class Listed;
    static Entry NewEntry(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex);
    static bool Matches(const IndexedMp3Info& entry, Text trackId, Text path);
    // The group of the key, made where it goes when there is none.
    int GroupOf(Text key);

    std::vector<Qel::Base::String> m_groupNames;
    std::vector<std::vector<Entry>> m_groups;
    std::vector<Entry> m_sameMp3List;
    // Between BeginParts and EndParts: the ids and paths listed so far.
    std::unique_ptr<Listed> m_listed;
    std::uint64_t m_revision = 0;
};
