#include "Player/AllTracksMap.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

using Qel::Base::String;

namespace {

String Lower(const String& text) {
    String out;
    text.ToLower(out);
    return out;
}

bool Before(const String& a, const String& b) { return a.CompareTo(b) < 0; }

String KeyOf(const String& title) {
    if (title.IsEmpty()) return String();
    String key(title[0]);
    key.ToUpperCase();
    return key;
}

}  // namespace

AllTracksMap::Entry AllTracksMap::NewEntry(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex) {
    auto entry = std::make_unique<IndexedMp3Info>();
    entry->m_strTitle = title;
    entry->m_strTrackId = trackId;
    entry->m_strPath = path;
    entry->m_nMyAlbumIndex = myAlbumIndex;
    entry->m_nTrackIndex = trackIndex;
    return entry;
}

bool AllTracksMap::Matches(const IndexedMp3Info& entry, Text trackId, Text path) {
    if (!trackId.IsEmpty() && entry.m_strTrackId == trackId) return true;
    return !path.IsEmpty() && entry.m_strPath == path;
}

// The group names are in order: index is the key's group, or where it goes.
bool AllTracksMap::ContainsKey(Text key, int& index) const {
    auto at = std::lower_bound(m_groupNames.begin(), m_groupNames.end(), key, Before);
    index = static_cast<int>(at - m_groupNames.begin());
    return at != m_groupNames.end() && at->CompareTo(key) == 0;
}

bool AllTracksMap::AddMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex,
                              int& flatIndex) {
    flatIndex = -1;
    String key = KeyOf(title);
    if (key.IsEmpty()) return false;
    int group = 0;
    if (!ContainsKey(key, group)) {
        std::vector<Entry> entries;
        entries.push_back(NewEntry(title, trackId, path, myAlbumIndex, trackIndex));
        m_groupNames.insert(m_groupNames.begin() + group, key);
        m_groups.insert(m_groups.begin() + group, std::move(entries));
        m_lowered.insert(m_lowered.begin() + group, std::vector<String>{Lower(title)});
        flatIndex = GetIndex(group, 0);
        return true;
    }
    std::vector<Entry>& entries = m_groups[group];
    for (const Entry& e : entries) {
        if (!trackId.IsEmpty() && e->m_strTrackId == trackId) {
            m_sameMp3List.push_back(NewEntry(title, trackId, String(), myAlbumIndex, trackIndex));
            return true;
        }
        if (!path.IsEmpty() && e->m_strPath == path) {
            m_sameMp3List.push_back(NewEntry(title, String(), path, myAlbumIndex, trackIndex));
            return true;
        }
    }
    // The lowered titles are in order: the entry goes after every title
    // that is not greater than its own.
    std::vector<String>& lowereds = m_lowered[group];
    String lowered = Lower(title);
    auto after = std::upper_bound(lowereds.begin(), lowereds.end(), lowered, Before);
    const int position = static_cast<int>(after - lowereds.begin());
    entries.insert(entries.begin() + position, NewEntry(title, trackId, path, myAlbumIndex, trackIndex));
    lowereds.insert(after, std::move(lowered));
    flatIndex = GetIndex(group, position);
    return true;
}

int AllTracksMap::Build(const std::vector<Source>& sources) {
    RemoveAll();
    // Groups in the order first met, each with the ids and paths it lists.
    struct Group {
        String key;
        std::vector<std::pair<String, Entry>> entries;   // lowered title, entry
        std::unordered_set<std::u16string> ids, paths;
    };
    std::vector<Group> groups;
    std::unordered_map<std::u16string, size_t> groupOf;
    int refused = 0;
    for (const Source& s : sources) {
        String key = KeyOf(s.title);
        if (key.IsEmpty()) {
            ++refused;
            continue;
        }
        auto [at, added] = groupOf.try_emplace(key.ToStdString(), groups.size());
        if (added) groups.push_back(Group{key, {}, {}, {}});
        Group& g = groups[at->second];
        if (!s.trackId.IsEmpty() && g.ids.count(s.trackId.ToStdString())) {
            m_sameMp3List.push_back(NewEntry(s.title, s.trackId, String(), s.myAlbumIndex, s.trackIndex));
            continue;
        }
        if (!s.path.IsEmpty() && g.paths.count(s.path.ToStdString())) {
            m_sameMp3List.push_back(NewEntry(s.title, String(), s.path, s.myAlbumIndex, s.trackIndex));
            continue;
        }
        if (!s.trackId.IsEmpty()) g.ids.insert(s.trackId.ToStdString());
        if (!s.path.IsEmpty()) g.paths.insert(s.path.ToStdString());
        g.entries.emplace_back(Lower(s.title), NewEntry(s.title, s.trackId, s.path, s.myAlbumIndex, s.trackIndex));
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return Before(a.key, b.key); });
    for (Group& g : groups) {
        // Stable: an equal title goes after those added before it.
        std::stable_sort(g.entries.begin(), g.entries.end(),
                         [](const auto& a, const auto& b) { return Before(a.first, b.first); });
        m_groupNames.push_back(g.key);
        m_groups.emplace_back();
        m_lowered.emplace_back();
        m_groups.back().reserve(g.entries.size());
        m_lowered.back().reserve(g.entries.size());
        for (auto& [lowered, entry] : g.entries) {
            m_lowered.back().push_back(std::move(lowered));
            m_groups.back().push_back(std::move(entry));
        }
    }
    return refused;
}

bool AllTracksMap::DeleteMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex,
                                 int& flatIndex) {
    flatIndex = -1;
    if (title.IsEmpty()) return false;
    int group = -1;
    int index = -1;
    IndexedMp3Info* entry = FindAndDecreaseTrackIndex(trackId, path, myAlbumIndex, trackIndex, group, index);
    if (!entry) return false;
    // The removed position is itself a duplicate: only that duplicate goes,
    // the group entry keeps naming its own (remaining) copy.
    if (entry->m_nMyAlbumIndex != myAlbumIndex || entry->m_nTrackIndex != trackIndex) {
        for (auto it = m_sameMp3List.begin(); it != m_sameMp3List.end(); ++it) {
            if (Matches(**it, trackId, path) && (*it)->m_nMyAlbumIndex == myAlbumIndex &&
                (*it)->m_nTrackIndex == trackIndex) {
                m_sameMp3List.erase(it);
                return true;
            }
        }
    }
    int sameAlbum = -1;
    int sameTrack = -1;
    if (FindFirstSameMp3Info(trackId, path, sameAlbum, sameTrack)) {
        entry->m_nMyAlbumIndex = sameAlbum;
        entry->m_nTrackIndex = sameTrack;
        DeleteFirstSameMp3Info(trackId, path);
        return true;
    }
    flatIndex = GetIndex(group, index);
    DeleteMp3Info(group, index);
    return true;
}

bool AllTracksMap::DeleteMp3Info(int group, int index) {
    if (group < 0 || group >= GetGroupCount()) return false;
    std::vector<Entry>& entries = m_groups[group];
    if (index >= 0 && index < static_cast<int>(entries.size())) {
        entries.erase(entries.begin() + index);
        m_lowered[group].erase(m_lowered[group].begin() + index);
    }
    if (entries.empty()) {
        m_groups.erase(m_groups.begin() + group);
        m_lowered.erase(m_lowered.begin() + group);
        m_groupNames.erase(m_groupNames.begin() + group);
    }
    return true;
}

String AllTracksMap::GetGroupName(int group) const {
    if (group < 0 || group >= GetGroupCount()) return String();
    return m_groupNames[group];
}

int AllTracksMap::GetCount() const {
    int count = 0;
    for (const auto& entries : m_groups) count += static_cast<int>(entries.size());
    return count;
}

int AllTracksMap::GetCount(int group) const {
    if (group < 0 || group >= GetGroupCount()) return 0;
    return static_cast<int>(m_groups[group].size());
}

int AllTracksMap::GetIndex(int group, int index) const {
    int flat = index;
    for (int g = 0; g < group && g < GetGroupCount(); ++g) flat += static_cast<int>(m_groups[g].size());
    return flat;
}

IndexedMp3Info* AllTracksMap::GetAt(int group, int index) const {
    if (group < 0 || group >= GetGroupCount()) return nullptr;
    const std::vector<Entry>& entries = m_groups[group];
    if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
    return entries[index].get();
}

IndexedMp3Info* AllTracksMap::GetAt(int flatIndex) const {
    if (flatIndex < 0) return nullptr;
    for (const auto& entries : m_groups) {
        if (flatIndex < static_cast<int>(entries.size())) return entries[flatIndex].get();
        flatIndex -= static_cast<int>(entries.size());
    }
    return nullptr;
}

void AllTracksMap::DecreaseMyAlbumIndex(int myAlbumIndex) {
    for (auto& entries : m_groups)
        for (auto& e : entries)
            if (e->m_nMyAlbumIndex > myAlbumIndex) --e->m_nMyAlbumIndex;
    for (auto& e : m_sameMp3List)
        if (e->m_nMyAlbumIndex > myAlbumIndex) --e->m_nMyAlbumIndex;
}

IndexedMp3Info* AllTracksMap::FindAndDecreaseTrackIndex(Text trackId, Text path, int myAlbumIndex, int trackIndex,
                                                        int& group, int& index) {
    IndexedMp3Info* found = nullptr;
    auto lower = [&](IndexedMp3Info& e) {
        if (e.m_nMyAlbumIndex == myAlbumIndex && e.m_nTrackIndex > trackIndex) --e.m_nTrackIndex;
    };
    for (int g = 0; g < GetGroupCount(); ++g) {
        for (int i = 0; i < static_cast<int>(m_groups[g].size()); ++i) {
            IndexedMp3Info& e = *m_groups[g][i];
            if (Matches(e, trackId, path)) {
                found = &e;
                group = g;
                index = i;
            }
            lower(e);
        }
    }
    for (auto& e : m_sameMp3List) lower(*e);
    return found;
}

bool AllTracksMap::FindFirstSameMp3Info(Text trackId, Text path, int& myAlbumIndex, int& trackIndex) const {
    for (const auto& e : m_sameMp3List) {
        if (Matches(*e, trackId, path)) {
            myAlbumIndex = e->m_nMyAlbumIndex;
            trackIndex = e->m_nTrackIndex;
            return true;
        }
    }
    myAlbumIndex = -1;
    trackIndex = -1;
    return false;
}

bool AllTracksMap::DeleteFirstSameMp3Info(Text trackId, Text path) {
    for (auto it = m_sameMp3List.begin(); it != m_sameMp3List.end(); ++it) {
        if (Matches(**it, trackId, path)) {
            m_sameMp3List.erase(it);
            return true;
        }
    }
    return false;
}

const IndexedMp3Info* AllTracksMap::GetSameAt(int index) const {
    if (index < 0 || index >= GetSameCount()) return nullptr;
    return m_sameMp3List[index].get();
}

void AllTracksMap::RemoveAll() {
    m_groupNames.clear();
    m_groups.clear();
    m_lowered.clear();
    m_sameMp3List.clear();
}
