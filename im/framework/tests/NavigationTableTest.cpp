// The navigation tables of the three builds against the transitions written
// by screen name, with each build's own states, screen ids and numbering.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "build/BuildProfile.h"
#include "navigation/ScreenStates.h"

namespace {

// One arrow of the navigation graph, by screen name, so that a single list serves three builds
// whose state and screen numbers differ. Places() turns the names into numbers and Numbered()
// turns the event.
struct Transition {
    const char* from;
    // Given in the Yahoo numbering for every row, also for rows of the other builds.
    EVENT_T yahooEvent;
    const char* to;
    // One letter per build that has the transition, matched against BuildCase::code: "YM" means
    // Yahoo and MSN but not Gtalk.
    const char* builds;
};

// The order of these rows carries no meaning; the lookups go by state and event. A name must be
// spelled as in Places(), and each build lettered in a row must have both of its screens there.
const Transition kTransitions[] = {
    {"(start)", 0xA000, "login", "YGM"},
    {"login", 0xA001, "buddy list", "YGM"},
    {"buddy list", 0xA002, "conversations", "YGM"},
    {"buddy list", 0xA006, "chat", "YGM"},
    {"conversations", 0xA005, "buddy list", "YGM"},
    {"conversations", 0xA006, "chat", "YGM"},
    {"conversations", 0xA003, "delete conversations", "YGM"},
    {"delete conversations", 0xA002, "conversations", "YGM"},
    {"chat", 0xA005, "buddy list", "YGM"},
    {"chat", 0xA002, "conversations", "YGM"},
    {"chat", 0xA00A, "settings", "YGM"},
    {"settings", 0xA006, "chat", "YGM"},
    {"buddy list", 0xA004, "add contact", "YGM"},
    {"add contact", 0xA005, "buddy list", "YGM"},
    {"add contact", 0xA00D, "group", "YGM"},
    {"group", 0xA004, "add contact", "YGM"},
    {"add contact", 0xA01E, "login", "YGM"},
    {"personal message", 0xA01E, "login", "YGM"},
    {"unblock", 0xA01E, "login", "YG"},
    {"delete blocked", 0xA01E, "login", "YG"},
    {"add blocked", 0xA01E, "login", "YG"},
    {"group", 0xA01E, "login", "YGM"},
    {"status", 0xA01E, "login", "YGM"},
    {"quick texts", 0xA01E, "login", "YGM"},
    {"add quick text", 0xA01E, "login", "YGM"},
    {"delete quick texts", 0xA01E, "login", "YGM"},
    {"saved conversations", 0xA01E, "login", "YGM"},
    {"saved conversation", 0xA01E, "login", "YGM"},
    {"delete saved conversations", 0xA01E, "login", "YGM"},
    {"protect saved conversations", 0xA01E, "login", "YGM"},
    {"buddy list", 0xA008, "contact information", "YGM"},
    {"contact information", 0xA005, "buddy list", "YGM"},
    {"conversations", 0xA00A, "settings", "YGM"},
    {"settings", 0xA002, "conversations", "YGM"},
    {"settings", 0xA00B, "blocked list", "YG"},
    {"blocked list", 0xA00A, "settings", "YG"},
    {"blocked list", 0xA014, "unblock", "YG"},
    {"unblock", 0xA00B, "blocked list", "YG"},
    {"blocked list", 0xA015, "delete blocked", "YG"},
    {"blocked list", 0xA016, "add blocked", "Y"},
    {"add blocked", 0xA00B, "blocked list", "Y"},
    {"delete blocked", 0xA00B, "blocked list", "YG"},
    {"buddy list", 0xA00A, "settings", "YGM"},
    {"buddy list", 0xA01E, "login", "YGM"},
    {"buddy list", 0xA009, "own profile", "YGM"},
    {"conversations", 0xA009, "own profile", "YGM"},
    {"chat", 0xA009, "own profile", "YGM"},
    {"own profile", 0xA005, "buddy list", "YGM"},
    {"own profile", 0xA002, "conversations", "YGM"},
    {"own profile", 0xA006, "chat", "YGM"},
    {"conversations", 0xA01E, "login", "YGM"},
    {"settings", 0xA005, "buddy list", "YGM"},
    {"settings", 0xA01E, "login", "YGM"},
    {"settings", 0xA00E, "status", "YGM"},
    {"status", 0xA00A, "settings", "YGM"},
    {"settings", 0xA00F, "saved conversations", "YGM"},
    {"saved conversations", 0xA00A, "settings", "YGM"},
    {"saved conversations", 0xA010, "saved conversation", "YGM"},
    {"saved conversation", 0xA00F, "saved conversations", "YGM"},
    {"saved conversations", 0xA011, "delete saved conversations", "YGM"},
    {"delete saved conversations", 0xA00F, "saved conversations", "YGM"},
    {"settings", 0xA012, "personal message", "YGM"},
    {"personal message", 0xA00A, "settings", "YGM"},
    {"saved conversations", 0xA013, "protect saved conversations", "YGM"},
    {"protect saved conversations", 0xA00F, "saved conversations", "YGM"},
    {"contact information", 0xA01E, "login", "YGM"},
    {"chat", 0xA01E, "login", "YGM"},
    {"own profile", 0xA01E, "login", "YGM"},
    {"blocked list", 0xA01E, "login", "YG"},
    {"conversations", 0xA004, "add contact", "Y"},
    {"contact information", 0xA004, "add contact", "Y"},
    {"settings", 0xA004, "add contact", "Y"},
    {"chat", 0xA004, "add contact", "Y"},
    {"own profile", 0xA004, "add contact", "Y"},
    {"blocked list", 0xA004, "add contact", "Y"},
    {"group list", 0xA004, "add contact", "YGM"},
    {"name display", 0xA004, "add contact", "Y"},
    {"quick texts", 0xA006, "chat", "YGM"},
    {"chat", 0xA017, "quick texts", "YGM"},
    {"quick texts", 0xA018, "add quick text", "YGM"},
    {"add quick text", 0xA017, "quick texts", "YGM"},
    {"quick texts", 0xA019, "delete quick texts", "YGM"},
    {"delete quick texts", 0xA017, "quick texts", "YGM"},
    {"login", 0xA01A, "buddy list", "YM"},
    {"buddy list", 0xA01A, "chat", "YM"},
    {"chat", 0xA01A, "chat", "YM"},
    {"add contact", 0xA01B, "group list", "YGM"},
    {"group", 0xA01B, "group list", "YGM"},
    {"group list", 0xA00D, "group", "YGM"},
    {"group list", 0xA01E, "login", "YGM"},
    {"name display", 0xA01E, "login", "YGM"},
    {"name display", 0xA00A, "settings", "YGM"},
    {"settings", 0xA01C, "name display", "YGM"},
};

// A screen's numbers in one build. Screen id 0 is a real entry, used by the start state and by
// Gtalk's "add blocked", so absence is marked with -1.
struct Place {
    STATE_T state;
    int screen;
};

// Per build: screen name -> (state, screen id); absent when the build has no such screen.
std::map<std::string, Place> Places(char build)
{
    // The columns are the Yahoo, Gtalk and MSN builds, in that order.
    struct Row { const char* name; Place y, g, m; };
    const Place none{0, -1};
    // A screen that a build lacks, or an unused number, shifts what follows. MSN has no blocked
    // list, so settings moves from 0x500D to 0x500C; Gtalk has no screen at state 0x500E, so its
    // group is 0x500F. Screen ids shift on their own: MSN's login is 0x1002, which puts its chat
    // at 0x1009 against 0x1008 in the others.
    const Row rows[] = {
        {"(start)", {0x5003, 0}, {0x5003, 0}, {0x5003, 0}},
        {"login", {0x5004, 0x1001}, {0x5004, 0x1001}, {0x5004, 0x1002}},
        {"buddy list", {0x5005, 0x1004}, {0x5005, 0x1004}, {0x5005, 0x1005}},
        {"conversations", {0x5006, 0x1005}, {0x5006, 0x1005}, {0x5006, 0x1006}},
        {"delete conversations", {0x5007, 0x1006}, {0x5007, 0x1006}, {0x5007, 0x1007}},
        {"add contact", {0x5008, 0x1007}, {0x5008, 0x1007}, {0x5008, 0x1008}},
        {"chat", {0x5009, 0x1008}, {0x5009, 0x1008}, {0x5009, 0x1009}},
        {"contact information", {0x500A, 0x1003}, {0x500A, 0x1003}, {0x500A, 0x1004}},
        {"own profile", {0x500B, 0x1002}, {0x500B, 0x1002}, {0x500B, 0x1003}},
        {"blocked list", {0x500C, 0x100A}, {0x500C, 0x1009}, none},
        {"settings", {0x500D, 0x100E}, {0x500D, 0x100C}, {0x500C, 0x100B}},
        {"group", {0x500E, 0x100F}, {0x500F, 0x100D}, {0x500D, 0x100C}},
        {"status", {0x500F, 0x1010}, {0x5010, 0x100E}, {0x500E, 0x100D}},
        {"saved conversations", {0x5010, 0x1011}, {0x5011, 0x100F}, {0x500F, 0x100E}},
        {"saved conversation", {0x5011, 0x1012}, {0x5012, 0x1010}, {0x5010, 0x100F}},
        {"delete saved conversations", {0x5012, 0x1013}, {0x5013, 0x1011}, {0x5011, 0x1010}},
        {"personal message", {0x5013, 0x1017}, {0x5014, 0x1015}, {0x5012, 0x1014}},
        {"protect saved conversations", {0x5014, 0x1018}, {0x5015, 0x1016}, {0x5013, 0x1015}},
        {"quick texts", {0x5015, 0x1014}, {0x5016, 0x1012}, {0x5014, 0x1011}},
        {"add quick text", {0x5016, 0x1015}, {0x5017, 0x1013}, {0x5015, 0x1012}},
        {"delete quick texts", {0x5017, 0x1016}, {0x5018, 0x1014}, {0x5016, 0x1013}},
        {"group list", {0x5018, 0x1019}, {0x5019, 0x1017}, {0x5017, 0x1016}},
        {"name display", {0x5019, 0x101A}, {0x501A, 0x1018}, {0x5018, 0x1017}},
        {"unblock", {0x501A, 0x100B}, {0x501B, 0x100A}, none},
        {"delete blocked", {0x501B, 0x100C}, {0x501C, 0x100B}, none},
        {"add blocked", {0x501C, 0x100D}, {0x501D, 0}, none},
    };
    std::map<std::string, Place> places;
    for (const Row& row : rows) {
        // A letter other than Y or G falls through to the MSN column.
        Place p = build == 'Y' ? row.y : build == 'G' ? row.g : row.m;
        // The test is for zero or more, not above zero, so that the entries with screen id 0 stay
        // in the map.
        if (p.screen >= 0) places[row.name] = p;
    }
    return places;
}

// The numbering rule, written from the Yahoo value.
EVENT_T Numbered(char build, EVENT_T v)
{
    // A result of 0 means that the build has no such event.
    if (build == 'Y') return v;
    // Gtalk drops 0xA01A and closes the gap: 0xA019 stays, 0xA01B becomes 0xA01A and 0xA01E
    // becomes 0xA01D.
    if (build == 'G') return v <= 0xA019 ? v : v == 0xA01A ? 0 : EVENT_T(v - 1);
    if (v <= 0xA00A) return v;
    // MSN drops two values here but the ones after them move down by one, so 0xA00D becomes 0xA00C
    // and nothing maps to 0xA00B. This check must come before the subtraction below, which would
    // give the dropped events a number.
    if (v == 0xA00B || v == 0xA00C || (v >= 0xA014 && v <= 0xA016)) return 0;
    // Past the second gap of three values the shift is four in all: 0xA013 becomes 0xA012, 0xA017
    // becomes 0xA013 and 0xA01E becomes 0xA01A.
    return v <= 0xA013 ? EVENT_T(v - 1) : EVENT_T(v - 4);
}

// Ties a build's profile to the letter by which kTransitions, Places() and Numbered() know it.
struct BuildCase {
    char code;
    const BuildProfile* build;
};

const BuildCase kBuilds[] = {{'Y', &kYahooBuild}, {'G', &kGtalkBuild}, {'M', &kMsnBuild}};

}  // namespace

// Compares in both directions: each listed transition must be found in the build's table, and each
// row of the table must be a listed transition.
TEST(NavigationTable, EveryTransitionOfEveryBuild)
{
    for (const BuildCase& b : kBuilds) {
        SCOPED_TRACE(b.build->name);
        std::map<std::string, Place> places = Places(b.code);
        std::set<std::pair<int, int>> expected;
        for (const Transition& t : kTransitions) {
            if (std::string(t.builds).find(b.code) == std::string::npos) continue;
            // at() throws for a name the build does not have, so a wrong letter in a transition's
            // builds fails here and is not passed over.
            Place from = places.at(t.from), to = places.at(t.to);
            // Worked out by the rule in this file and then compared with the profile's own
            // conversion, so neither is taken on trust. For "settings" to "status" in MSN, 0xA00E
            // becomes 0xA00D, and the row for state 0x500C must lead to state 0x500E and screen
            // 0x100D.
            EVENT_T event = Numbered(b.code, t.yahooEvent);
            ASSERT_NE(0, event) << t.from << " " << std::hex << t.yahooEvent;
            EXPECT_EQ(event, b.build->toBuild(t.yahooEvent));
            const StateRow* row = ScreenStates::FindRow(*b.build, from.state, event);
            // Must stop the test when null, since the row is read right after.
            ASSERT_NE(nullptr, row) << t.from << " -> " << t.to;
            EXPECT_EQ(to.state, row->next) << t.from << " -> " << t.to;
            EXPECT_EQ(to.screen, row->screen) << t.from << " -> " << t.to;
            // A set, because a table may hold the same pair twice; MSN lists 500C with A01A two
            // times.
            expected.insert({from.state, event});
        }
        // No other (state, event) pair has a row.
        for (int i = 0; i + 1 < b.build->stateTableRows; ++i) {
            // The loop ends one row early, because the last row is the end marker and not a
            // transition.
            const StateRow& row = b.build->stateTable[i];
            EXPECT_TRUE(expected.count({row.state, row.event})) << std::hex << row.state << " " << row.event;
        }
    }
}

TEST(NavigationTable, EventsWithoutRows)
{
    for (const BuildCase& b : kBuilds) {
        SCOPED_TRACE(b.build->name);
        // Back to login in the login state, and every view event anywhere.
        EXPECT_EQ(nullptr, ScreenStates::FindRow(*b.build, 0x5004, b.build->toBuild(0xA01E)));
        // The range includes both ends. In MSN it runs from 0xA01B to 0xA02E, one short of 0xA02F,
        // the event in that table's end marker.
        for (EVENT_T e = b.build->firstViewEvent; e <= b.build->modelUpdateEvent; ++e) {
            // Each event is tried in every state from the start state up to, but not including,
            // the build's endState.
            for (STATE_T s = 0x5003; s < b.build->endState; ++s) EXPECT_EQ(nullptr, ScreenStates::FindRow(*b.build, s, e));
        }
        // The non-buddy chat event has no row: it is handled apart.
        for (STATE_T s = 0x5003; s < b.build->endState; ++s)
            EXPECT_EQ(nullptr, ScreenStates::FindRow(*b.build, s, b.build->toBuild(0xA01D)));
    }
}

TEST(NavigationTable, TransitionEventSets)
{
    for (const BuildCase& b : kBuilds) {
        SCOPED_TRACE(b.build->name);
        std::set<EVENT_T> transitions;
        // The sweep goes well past the highest navigation event, so a check that accepts too much
        // is caught as well as one that accepts too little.
        for (EVENT_T e = 0xA000; e < 0xA040; ++e)
            if (b.build->isStateTransitionEvent(e)) transitions.insert(e);
        std::set<EVENT_T> expected;
        // This is Yahoo's 0xA01E, the return to login, in each build's own numbering.
        EVENT_T last = b.code == 'Y' ? 0xA01E : b.code == 'G' ? 0xA01D : 0xA01A;
        for (EVENT_T e = 0xA000; e <= last; ++e) expected.insert(e);
        if (b.code == 'M') {
            // A table row alone does not make an event a transition event: MSN has rows for
            // 0xA004, such as the one from the buddy list to "add contact", yet the event is left
            // out of this set.
            expected.erase(0xA004);
            expected.erase(0xA007);
        } else {
            // The same holds in Yahoo, where 0xA016 leads from the blocked list to "add blocked"
            // and is still left out.
            expected.erase(0xA016);
        }
        EXPECT_EQ(expected, transitions);
        EXPECT_EQ(last, b.build->lastNavigationEvent);
        // View events start right after the last navigation event, with no gap between the two
        // ranges.
        EXPECT_EQ(EVENT_T(last + 1), b.build->firstViewEvent);
        EXPECT_EQ(b.build->toBuild(0xA031), b.build->lastViewEvent);
        EXPECT_EQ(b.build->toBuild(0xA032), b.build->modelUpdateEvent);
        // Numbering round trip for every value the build has.
        for (EVENT_T v = 0xA000; v <= 0xA033; ++v) {
            // Dropped values give 0 and have no way back, so they are skipped. In MSN, 0xA00D
            // becomes 0xA00C and must return as 0xA00D, while 0xA00B is passed over.
            EVENT_T own = b.build->toBuild(v);
            if (own != 0) EXPECT_EQ(v, b.build->fromBuild(own)) << std::hex << v;
        }
    }
}

TEST(NavigationTable, RowCountsAndScreens)
{
    // The counts take in the end marker and repeated rows, so they exceed the number of distinct
    // transitions. For MSN, 74 transitions are listed above, one of them stands twice in the
    // table, and the marker makes 76.
    EXPECT_EQ(97, kYahooBuild.stateTableRows);
    EXPECT_EQ(83, kGtalkBuild.stateTableRows);
    EXPECT_EQ(76, kMsnBuild.stateTableRows);
    // Ids without a screen create nothing.
    EXPECT_EQ(ScreenKind::None, ScreenKindOf(kYahooBuild, 0x1009));
    // 0x100A is a hole in the MSN numbering, between the chat at 0x1009 and settings at 0x100B.
    EXPECT_EQ(ScreenKind::None, ScreenKindOf(kMsnBuild, 0x100A));
    // The plain login keeps its id in the MSN build, though the transitions there lead to 0x1002.
    EXPECT_EQ(ScreenKind::Login, ScreenKindOf(kMsnBuild, 0x1001));
    EXPECT_EQ(ScreenKind::MsnLogin, ScreenKindOf(kMsnBuild, 0x1002));
    EXPECT_EQ(ScreenKind::Chat, ScreenKindOf(kMsnBuild, kMsnBuild.chatScreenId));
}

// The MSN build's rows in their order (each: state, event, next state and
// screen id, in hex), the end marker last.
TEST(NavigationTable, MsnRowsInTableOrder)
{
    // Order and repeats matter here, unlike in the tests above. "5004A00150051005" reads: in login
    // (5004), event A001 leads to the buddy list (5005) with screen 1005. Each cell ends in a
    // space, the last one too, because the loop below writes it that way.
    const std::string expected =
    "5003A00050041002 5004A00150051005 5005A00250061006 5005A00650091009 "
    "5006A00550051005 5006A00650091009 5006A00350071007 5007A00250061006 "
    "5009A00550051005 5009A00250061006 5009A00A500C100B 500CA00650091009 "
    "5005A00450081008 5008A00550051005 5008A00C500D100C 500DA00450081008 "
    "5008A01A50041002 5012A01A50041002 500DA01A50041002 500EA01A50041002 "
    "5014A01A50041002 5015A01A50041002 5016A01A50041002 500FA01A50041002 "
    "5010A01A50041002 5011A01A50041002 5013A01A50041002 5005A008500A1004 "
    "500AA00550051005 5006A00A500C100B 500CA00250061006 5005A00A500C100B "
    "5005A01A50041002 5005A009500B1003 5006A009500B1003 5009A009500B1003 "
    "500BA00550051005 500BA00250061006 500BA00650091009 5006A01A50041002 "
    "500CA00550051005 500CA01A50041002 500CA00D500E100D 500EA00A500C100B "
    "500CA00E500F100E 500FA00A500C100B 500FA00F5010100F 5010A00E500F100E "
    "500FA01050111010 5011A00E500F100E 500CA01150121014 5012A00A500C100B "
    "500FA01250131015 5013A00E500F100E 500AA01A50041002 500CA01A50041002 "
    "5009A01A50041002 500BA01A50041002 5014A00650091009 5009A01350141011 "
    "5014A01450151012 5015A01350141011 5014A01550161013 5016A01350141011 "
    "5004A01650051005 5005A01650091009 5009A01650091009 5017A00450081008 "
    "5008A01750171016 500DA01750171016 5017A00C500D100C 5017A01A50041002 "
    "5018A01A50041002 5018A00A500C100B 500CA01850181017 5019A02F50191018 ";
    std::string actual;
    // A cell is four groups of four digits, a space and the closing zero, 18 characters in all.
    char cell[24];
    // Runs over the whole table, so the end marker is compared as well.
    for (int i = 0; i < kMsnBuild.stateTableRows; ++i) {
        const StateRow& r = kMsnBuild.stateTable[i];
        std::snprintf(cell, sizeof cell, "%04X%04X%04X%04X ", r.state, r.event, r.next, r.screen);
        actual += cell;
    }
    EXPECT_EQ(expected, actual);
}
