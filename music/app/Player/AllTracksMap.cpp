#include "Player/AllTracksMap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>

#include "Qel/Base/Character.h"

using Qel::Base::String;

namespace {

bool Before(const String& a, const String& b) { return a.CompareTo(b) < 0; }

// A code unit's place in the order of String::CompareTo (code points:
// surrogates, which stand for those above U+FFFF, after U+E000-FFFF).
char32_t Order(char16_t unit) {
    if (unit >= 0xE000) return unit - 0x800;
    if (unit >= 0xD800) return unit + 0x2000;
    return unit;
}

char16_t Lowered(char16_t unit) {
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
    return Qel::Base::Character::ToLower(unit);
}

char16_t Raised(char16_t unit) {
    if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    return Qel::Base::Character::ToUpper(unit);
}

// The order of the lower-cased titles, as String::CompareTo orders them,
// without making them (the case is mapped a code unit at a time, as
// String::ToLower does).
int CompareLowered(const mchar* p, int lp, const mchar* q, int lq, int from = 0) {
    const int common = std::min(lp, lq);
    for (int i = from; i < common; ++i) {
        if (p[i] == q[i]) continue;
        const char16_t x = Lowered(p[i]), y = Lowered(q[i]);
        if (x != y) return Order(x) < Order(y) ? -1 : 1;
    }
    return lp < lq ? -1 : (lp > lq ? 1 : 0);
}

int CompareLowered(const String& a, const String& b) {
    return CompareLowered(a.GetPointer(), a.GetLength(), b.GetPointer(), b.GetLength());
}

// The key of a title: its first code unit upper-cased (none for no title).
char16_t KeyUnit(const String& title) { return Raised(title[0]); }

// A title's place in the map's order (key, then lower-cased title, then
// where it came), for sorting: the ranks of the key and of the first five
// lower-cased code units packed into two numbers (most titles differ
// there), the whole titles compared only when those are equal.
struct Ranked {
    static constexpr int kUnits = 5;
    std::uint64_t head, tail;
    const mchar* text;
    int length;
    std::uint32_t at;
    bool operator<(const Ranked& other) const {
        if (head != other.head) return head < other.head;
        if (tail != other.tail) return tail < other.tail;
        if (const int byTitle = CompareLowered(text, length, other.text, other.length, kUnits)) return byTitle < 0;
        return at < other.at;
    }
};

Ranked RankOf(const String& title, std::size_t at) {
    const mchar* p = title.GetPointer();
    const int length = title.GetLength();
    // A unit's rank is one more than its order, so a title that ends goes first.
    auto unit = [&](int i) -> std::uint64_t { return i < length ? Order(Lowered(p[i])) + 1 : 0; };
    return Ranked{(static_cast<std::uint64_t>(Order(Raised(p[0]))) << 42) | (unit(0) << 21) | unit(1),
                  (unit(2) << 42) | (unit(3) << 21) | unit(4), p, length, static_cast<std::uint32_t>(at)};
}

String KeyOf(const String& title) {
    if (title.IsEmpty()) return String();
    return String(KeyUnit(title));
}

}  // namespace

// The ids (or paths) listed so far, each with its group's key, for finding
// the duplicates of a build: an open-addressed table of the entries' own
// texts, at most 70 % full.
class AllTracksMap::Listed {
public:
    bool Contains(char16_t key, const String& text) const {
        if (slots_.empty()) return false;
        const std::uint32_t hash = Hash(key, text);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (!slot.text) return false;
            if (slot.hash == hash && slot.key == key && *slot.text == text) return true;
        }
    }
    // The text must live as long as the table: an entry's own.
    void Add(char16_t key, const String& text) {
        if (10 * (used_ + 1) > 7 * slots_.size()) Grow();
        Place(Slot{&text, Hash(key, text), key});
        ++used_;
    }

private:
    struct Slot {
        const String* text = nullptr;   // null: a free slot
        std::uint32_t hash = 0;
        char16_t key = 0;
    };
    static std::uint32_t Hash(char16_t key, const String& text) {
        const std::u16string_view view(text.GetPointer(), static_cast<std::size_t>(text.GetLength()));
        return static_cast<std::uint32_t>(std::hash<std::u16string_view>()(view) * 31 + key);
    }
    void Place(const Slot& slot) {
        std::size_t at = slot.hash & (slots_.size() - 1);
        while (slots_[at].text) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
    }
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.text) Place(slot);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

AllTracksMap::AllTracksMap() { MarkChanged(); }
AllTracksMap::~AllTracksMap() = default;
AllTracksMap::AllTracksMap(AllTracksMap&& other) noexcept = default;
AllTracksMap& AllTracksMap::operator=(AllTracksMap&& other) noexcept = default;

void AllTracksMap::MarkChanged() {
    static std::atomic<std::uint64_t> last{0};
    m_revision = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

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

int AllTracksMap::GroupOf(Text key) {
    int group = 0;
    if (!ContainsKey(key, group)) {
        m_groupNames.insert(m_groupNames.begin() + group, key);
        m_groups.insert(m_groups.begin() + group, std::vector<Entry>());
    }
    return group;
}

bool AllTracksMap::AddMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex,
                              int& flatIndex) {
    MarkChanged();
    flatIndex = -1;
    String key = KeyOf(title);
    if (key.IsEmpty()) return false;
    const int group = GroupOf(key);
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
    // The entries are in the order of their lower-cased titles: the entry
    // goes after every title that is not greater than its own.
    auto after = std::upper_bound(entries.begin(), entries.end(), title,
                                  [](const String& t, const Entry& e) { return CompareLowered(t, e->m_strTitle) < 0; });
    const int position = static_cast<int>(after - entries.begin());
    entries.insert(after, NewEntry(title, trackId, path, myAlbumIndex, trackIndex));
    flatIndex = GetIndex(group, position);
    return true;
}

int AllTracksMap::Build(const std::vector<Source>& sources) {
    BeginParts();
    const int refused = AddPart(sources);
    EndParts();
    return refused;
}

void AllTracksMap::BeginParts() {
    RemoveAll();
    m_listed = std::make_unique<Listed>();
}

void AllTracksMap::EndParts() { m_listed.reset(); }

int AllTracksMap::AddPart(const std::vector<Source>& sources) {
    MarkChanged();
    if (!m_listed) m_listed = std::make_unique<Listed>();   // outside BeginParts: the parts' own duplicates only
    int refused = 0;
    std::vector<Entry> part;
    part.reserve(sources.size());
    for (const Source& s : sources) {
        if (s.title.IsEmpty()) {
            ++refused;
            continue;
        }
        // A track or file its group lists already is a duplicate.
        const char16_t key = KeyUnit(s.title);
        if (!s.trackId.IsEmpty() && m_listed->Contains(key, s.trackId)) {
            m_sameMp3List.push_back(NewEntry(s.title, s.trackId, String(), s.myAlbumIndex, s.trackIndex));
            continue;
        }
        if (!s.path.IsEmpty() && m_listed->Contains(key, s.path)) {
            m_sameMp3List.push_back(NewEntry(s.title, String(), s.path, s.myAlbumIndex, s.trackIndex));
            continue;
        }
        part.push_back(NewEntry(s.title, s.trackId, s.path, s.myAlbumIndex, s.trackIndex));
        if (!s.trackId.IsEmpty()) m_listed->Add(key, part.back()->m_strTrackId);
        if (!s.path.IsEmpty()) m_listed->Add(key, part.back()->m_strPath);
    }
    // By key, then lower-cased title, an equal title after those before it
    // in the play lists.
    std::vector<Ranked> ranks;
    ranks.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) ranks.push_back(RankOf(part[i]->m_strTitle, i));
    std::sort(ranks.begin(), ranks.end());
    {
        std::vector<Entry> sorted;
        sorted.reserve(part.size());
        for (const Ranked& r : ranks) sorted.push_back(std::move(part[r.at]));
        part.swap(sorted);
    }
    // Each key's run merged into its group, after the equal titles there.
    auto lowered = [](const Entry& a, const Entry& b) { return CompareLowered(a->m_strTitle, b->m_strTitle) < 0; };
    for (auto run = part.begin(); run != part.end();) {
        const char16_t key = KeyUnit((*run)->m_strTitle);
        auto end = std::find_if(run + 1, part.end(), [key](const Entry& e) { return KeyUnit(e->m_strTitle) != key; });
        std::vector<Entry>& entries = m_groups[GroupOf(String(key))];
        if (entries.empty() || !lowered(*run, entries.back())) {
            entries.insert(entries.end(), std::make_move_iterator(run), std::make_move_iterator(end));
        } else {
            // Each new entry's place found by a binary search from the last
            // one's, the entries between moved on in one step: a part of a
            // few thousand costs its searches and a move of the group, not a
            // comparison for every entry the group has.
            std::vector<Entry> merged;
            merged.reserve(entries.size() + static_cast<std::size_t>(end - run));
            auto from = entries.begin();
            for (auto next = run; next != end; ++next) {
                auto at = std::upper_bound(from, entries.end(), *next, lowered);
                merged.insert(merged.end(), std::make_move_iterator(from), std::make_move_iterator(at));
                merged.push_back(std::move(*next));
                from = at;
            }
            merged.insert(merged.end(), std::make_move_iterator(from), std::make_move_iterator(entries.end()));
            entries.swap(merged);
        }
        run = end;
    }
    return refused;
}

bool AllTracksMap::DeleteMp3Info(Text title, Text trackId, Text path, int myAlbumIndex, int trackIndex,
                                 int& flatIndex) {
    MarkChanged();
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
    MarkChanged();
    if (group < 0 || group >= GetGroupCount()) return false;
    std::vector<Entry>& entries = m_groups[group];
    if (index >= 0 && index < static_cast<int>(entries.size())) entries.erase(entries.begin() + index);
    if (entries.empty()) {
        m_groups.erase(m_groups.begin() + group);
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
    MarkChanged();
    for (auto& entries : m_groups)
        for (auto& e : entries)
            if (e->m_nMyAlbumIndex > myAlbumIndex) --e->m_nMyAlbumIndex;
    for (auto& e : m_sameMp3List)
        if (e->m_nMyAlbumIndex > myAlbumIndex) --e->m_nMyAlbumIndex;
}

IndexedMp3Info* AllTracksMap::FindAndDecreaseTrackIndex(Text trackId, Text path, int myAlbumIndex, int trackIndex,
                                                        int& group, int& index) {
    MarkChanged();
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
    MarkChanged();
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
    MarkChanged();
    m_groupNames.clear();
    m_groups.clear();
    m_sameMp3List.clear();
    m_listed.reset();
}
