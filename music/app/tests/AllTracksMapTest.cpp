#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Player/AllTracksMap.h"

using Qel::Base::String;

namespace {

std::string Titles(const AllTracksMap& map) {
    std::string out;
    for (int g = 0; g < map.GetGroupCount(); ++g) {
        out += map.GetGroupName(g).ToUtf8() + ":";
        for (int i = 0; i < map.GetCount(g); ++i) {
            const IndexedMp3Info* e = map.GetAt(g, i);
            out += e->m_strTitle.ToUtf8() + "@" + std::to_string(e->m_nMyAlbumIndex) + "." +
                   std::to_string(e->m_nTrackIndex) + " ";
        }
    }
    return out;
}

int Add(AllTracksMap& map, const char* title, const char* id, const char* path, int list, int track) {
    int flat = -2;
    EXPECT_TRUE(map.AddMp3Info(String(title), String(id), String(path), list, track, flat));
    return flat;
}

}  // namespace

TEST(AllTracksMapTest, KeysAndTitlesKeepTheirOrder) {
    AllTracksMap map;
    EXPECT_EQ(Add(map, "beta", "1", "", 0, 0), 0);
    EXPECT_EQ(Add(map, "Beta", "2", "", 0, 1), 1);   // equal lower-cased title goes after
    EXPECT_EQ(Add(map, "Zebra", "3", "", 0, 2), 2);
    EXPECT_EQ(Add(map, "apple", "4", "", 0, 3), 0);
    EXPECT_EQ(Add(map, "9 lives", "", "/Media/Sounds/9.mp3", 0, 4), 0);   // digits sort before letters
    EXPECT_EQ(Titles(map), "9:9 lives@0.4 A:apple@0.3 B:beta@0.0 Beta@0.1 Z:Zebra@0.2 ");
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ(map.GetAt(3)->m_strTitle, String("Beta"));
    EXPECT_EQ(map.GetIndex(3, 0), 4);
    int flat = 0;
    EXPECT_FALSE(map.AddMp3Info(String(), String("9"), String(), 0, 5, flat));
    EXPECT_EQ(flat, -1);
    int at = -1;
    EXPECT_FALSE(map.ContainsKey(String("C"), at));
    EXPECT_EQ(at, 3);
    for (int bad : {-1, 5}) {
        EXPECT_EQ(map.GetAt(bad, 0), nullptr);
        EXPECT_EQ(map.GetCount(bad), 0);
    }
    EXPECT_EQ(map.GetAt(5), nullptr);
}

TEST(AllTracksMapTest, DuplicatesAreListedOnceAndTakeOverOnDelete) {
    AllTracksMap map;
    Add(map, "Song", "77", "", 0, 0);
    EXPECT_EQ(Add(map, "Song", "77", "", 1, 0), -1);   // the same track in a second play list
    Add(map, "Solo", "", "/Media/Sounds/solo.mp3", 0, 1);
    EXPECT_EQ(Add(map, "Solo", "", "/Media/Sounds/solo.mp3", 1, 1), -1);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.GetSameCount(), 2);

    // Deleting the listed copy moves the entry to the duplicate.
    int flat = 0;
    EXPECT_TRUE(map.DeleteMp3Info(String("Song"), String("77"), String(), 0, 0, flat));
    EXPECT_EQ(flat, -1);
    EXPECT_EQ(Titles(map), "S:Solo@0.0 Song@1.0 ");   // track index of Solo lowered behind the removed one
    EXPECT_EQ(map.GetSameCount(), 1);

    // Deleting a duplicate's own position removes only the duplicate.
    EXPECT_TRUE(map.DeleteMp3Info(String("Solo"), String(), String("/Media/Sounds/solo.mp3"), 1, 1, flat));
    EXPECT_EQ(Titles(map), "S:Solo@0.0 Song@1.0 ");
    EXPECT_EQ(map.GetSameCount(), 0);

    // The last entry of a group takes its key with it.
    EXPECT_TRUE(map.DeleteMp3Info(String("Song"), String("77"), String(), 1, 0, flat));
    EXPECT_EQ(flat, 1);
    EXPECT_TRUE(map.DeleteMp3Info(String("Solo"), String(), String("/Media/Sounds/solo.mp3"), 0, 0, flat));
    EXPECT_EQ(map.GetGroupCount(), 0);
    EXPECT_FALSE(map.DeleteMp3Info(String("Solo"), String("1"), String(), 0, 0, flat));
    EXPECT_FALSE(map.DeleteMp3Info(String(), String("1"), String(), 0, 0, flat));
}

TEST(AllTracksMapTest, DeletingAPlayListLowersLaterIndices) {
    AllTracksMap map;
    Add(map, "a", "1", "", 0, 0);
    Add(map, "b", "2", "", 1, 0);
    Add(map, "c", "3", "", 2, 0);
    Add(map, "c", "3", "", 2, 1);
    map.DecreaseMyAlbumIndex(0);
    EXPECT_EQ(Titles(map), "A:a@0.0 B:b@0.0 C:c@1.0 ");
    int list = 0, track = 0;
    EXPECT_TRUE(map.FindFirstSameMp3Info(String("3"), String(), list, track));
    EXPECT_EQ(list, 1);
    EXPECT_EQ(track, 1);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.FindFirstSameMp3Info(String("3"), String(), list, track));
    EXPECT_EQ(list, -1);
}

// Many titles, some equal but for their case, some the same track again,
// added and deleted in a mixed order: the index always reads as its entries
// sorted by key and then by lower-cased title, an equal title after those
// already there, each track once. Entry n is the first of play list n, its
// copy (every fifth track) the first of play list 1000 + n.
TEST(AllTracksMapTest, ManyTitlesReadAsAStableSortOfTheirKeysAndTitles) {
    const char* const words[] = {"alpha", "Alpha", "ALPHA beta", "bravo", "Bravo two", "charlie", "9 nine",
                                 "delta", "Delta", "echo",       "Zulu",  "zulu",      "mike",    "Mike 2"};
    struct Kept {
        std::string key, lowered, title;
        int track, list;
        bool copy;
    };
    std::vector<Kept> model;   // in the order the index must show
    auto keyOf = [](const std::string& t) { return std::string(1, static_cast<char>(std::toupper(t[0]))); };
    auto lowerOf = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(c));
        return t;
    };
    AllTracksMap map;
    unsigned seed = 7;
    for (int n = 0; n < 400; ++n) {
        seed = seed * 1103515245u + 12345u;
        const std::string title = words[(seed >> 8) % (sizeof words / sizeof *words)] + std::string(" ") +
                                  std::to_string((seed >> 20) % 6);
        const String id(std::to_string(n).c_str());
        int flat = -2;
        ASSERT_TRUE(map.AddMp3Info(String(title.c_str()), id, String(), n, 0, flat));
        Kept kept{keyOf(title), lowerOf(title), title, n, n, n % 5 == 0};
        std::size_t at = 0;
        while (at < model.size() && (model[at].key < kept.key ||
                                     (model[at].key == kept.key && model[at].lowered <= kept.lowered)))
            ++at;
        EXPECT_EQ(flat, static_cast<int>(at)) << title;
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), kept);
        if (kept.copy) {   // the same track in another play list: listed once
            int again = -2;
            ASSERT_TRUE(map.AddMp3Info(String(title.c_str()), id, String(), 1000 + n, 0, again));
            EXPECT_EQ(again, -1) << title;
        }
        if (n % 9 == 8) {   // a listed position leaves its play list
            const std::size_t pick = (seed >> 4) % model.size();
            Kept& gone = model[pick];
            int removed = -2;
            ASSERT_TRUE(map.DeleteMp3Info(String(gone.title.c_str()), String(std::to_string(gone.track).c_str()),
                                          String(), gone.list, 0, removed));
            if (gone.copy) {   // its copy takes its place
                EXPECT_EQ(removed, -1) << gone.title;
                gone.list = 1000 + gone.track;
                gone.copy = false;
            } else {
                EXPECT_EQ(removed, static_cast<int>(pick)) << gone.title;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
            }
        }
    }
    std::string expected;
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (i == 0 || model[i].key != model[i - 1].key) expected += model[i].key + ":";
        expected += model[i].title + "@" + std::to_string(model[i].list) + ".0 ";
    }
    EXPECT_EQ(Titles(map), expected);
    EXPECT_EQ(map.GetCount(), static_cast<int>(model.size()));
}

// Building the map at once makes what adding the entries one by one makes:
// groups, order (equal titles in the order added), duplicates, refusals.
TEST(AllTracksMapTest, BuildMakesWhatAddingOneByOneMakes) {
    std::vector<AllTracksMap::Source> sources;
    const char* titles[] = {"beta", "Beta", "Zebra", "apple", "9 lives", "", "alpha", "Beta", "zoo", "Äpfel"};
    for (int i = 0; i < 40; ++i) {
        const char* title = titles[(i * 7) % 10];
        bool local = i % 3 == 0;
        String id = local ? String() : String(std::to_string(i % 11).c_str());
        String path = local ? String(("/Media/Sounds/" + std::to_string(i % 5) + ".mp3").c_str()) : String();
        sources.push_back({String(title), id, path, i / 10, i % 10});
    }
    AllTracksMap one;
    int refusedOne = 0;
    for (const auto& s : sources) {
        int flat = 0;
        if (!one.AddMp3Info(s.title, s.trackId, s.path, s.myAlbumIndex, s.trackIndex, flat)) ++refusedOne;
    }
    AllTracksMap all;
    int flat = 0;
    all.AddMp3Info(String("stale"), String("x"), String(), 9, 9, flat);   // gone with the build
    EXPECT_EQ(all.Build(sources), refusedOne);
    EXPECT_EQ(Titles(all), Titles(one));
    ASSERT_EQ(all.GetSameCount(), one.GetSameCount());
    for (int i = 0; i < one.GetSameCount(); ++i) {
        EXPECT_EQ(all.GetSameAt(i)->m_strTitle, one.GetSameAt(i)->m_strTitle);
        EXPECT_EQ(all.GetSameAt(i)->m_strTrackId, one.GetSameAt(i)->m_strTrackId);
        EXPECT_EQ(all.GetSameAt(i)->m_strPath, one.GetSameAt(i)->m_strPath);
        EXPECT_EQ(all.GetSameAt(i)->m_nTrackIndex, one.GetSameAt(i)->m_nTrackIndex);
    }
    for (int g = 0; g < one.GetGroupCount(); ++g)
        for (int i = 0; i < one.GetCount(g); ++i) {
            EXPECT_EQ(all.GetAt(g, i)->m_strTrackId, one.GetAt(g, i)->m_strTrackId);
            EXPECT_EQ(all.GetAt(g, i)->m_strPath, one.GetAt(g, i)->m_strPath);
        }
}

// Built a part at a time, as a long file is read over turns of the loop, the
// map is what one build makes: equal titles of a later part after those of
// an earlier one, a track listed in an earlier part a duplicate later.
TEST(AllTracksMapTest, PartsMakeWhatOneBuildMakes) {
    std::vector<AllTracksMap::Source> sources;
    const char* titles[] = {"beta", "Beta", "Zebra", "apple", "9 lives", "", "alpha", "Beta", "zoo", "Äpfel", "äpfel"};
    for (int i = 0; i < 120; ++i) {
        const char* title = titles[(i * 7) % 11];
        bool local = i % 3 == 0;
        String id = local ? String() : String(std::to_string(i % 23).c_str());
        String path = local ? String(("/Media/Sounds/" + std::to_string(i % 13) + ".mp3").c_str()) : String();
        sources.push_back({String(title), id, path, i / 10, i % 10});
    }
    AllTracksMap whole;
    const int refused = whole.Build(sources);
    for (std::size_t size : {1u, 7u, 50u, 200u}) {
        SCOPED_TRACE(size);
        AllTracksMap parts;
        int flat = 0;
        parts.AddMp3Info(String("stale"), String("x"), String(), 9, 9, flat);   // gone with BeginParts
        parts.BeginParts();
        int refusedParts = 0;
        for (std::size_t at = 0; at < sources.size(); at += size) {
            std::vector<AllTracksMap::Source> part(sources.begin() + at,
                                                   sources.begin() + std::min(sources.size(), at + size));
            refusedParts += parts.AddPart(part);
        }
        parts.EndParts();
        EXPECT_EQ(refusedParts, refused);
        EXPECT_EQ(Titles(parts), Titles(whole));
        ASSERT_EQ(parts.GetSameCount(), whole.GetSameCount());
        for (int i = 0; i < whole.GetSameCount(); ++i) {
            EXPECT_EQ(parts.GetSameAt(i)->m_strTrackId, whole.GetSameAt(i)->m_strTrackId);
            EXPECT_EQ(parts.GetSameAt(i)->m_strPath, whole.GetSameAt(i)->m_strPath);
            EXPECT_EQ(parts.GetSameAt(i)->m_nMyAlbumIndex, whole.GetSameAt(i)->m_nMyAlbumIndex);
            EXPECT_EQ(parts.GetSameAt(i)->m_nTrackIndex, whole.GetSameAt(i)->m_nTrackIndex);
        }
        for (int g = 0; g < whole.GetGroupCount(); ++g)
            for (int i = 0; i < whole.GetCount(g); ++i) {
                EXPECT_EQ(parts.GetAt(g, i)->m_strTrackId, whole.GetAt(g, i)->m_strTrackId);
                EXPECT_EQ(parts.GetAt(g, i)->m_strPath, whole.GetAt(g, i)->m_strPath);
            }
    }
}
