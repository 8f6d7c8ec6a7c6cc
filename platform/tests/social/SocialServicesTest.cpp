// The social services over the fixture: each request kind with paging,
// the changes requests make (checked in the file with python3's json),
// scripted failures in every answer, a slow service, a damaged fixture,
// the control commands.

#include "Qel/Social/Services/BuddyService.h"
#include "Qel/Social/Services/PrivacyManager.h"
#include "Qel/Social/Services/ProfileService.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/ControlChannel.h"
#include "qeltest/QelTest.h"

using Qel::Base::RequestId;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::ElementOwnership;
using Qel::Base::Collection::IList;
using namespace Qel::Social::Services;

namespace {

// One flat shape for all three services, so that a single vector shows the order of answers across
// them. Fields a callback has no use for keep their defaults, and some are reused: totalCount
// holds the level for "level" answers, and ids holds "type:name" for "updated" answers.
struct Answer {
    std::string kind;
    RequestId id = 0;
    result r = E_SUCCESS;
    std::string code;
    std::vector<std::string> ids;   // user ids of the records, in order
    int pageNo = 0, countPerPage = 0, totalPages = 0, totalCount = 0;
};

// Fills the part common to all answers. The callers add ids, paging or a level before storing the
// copy.
Answer Make(const char* kind, RequestId id, result r, const String& code) {
    Answer a;
    a.kind = kind;
    a.id = id;
    a.r = r;
    a.code = code.ToUtf8();
    return a;
}

// Turns the callbacks of the buddy, profile and privacy services into Answer records in one list.
// Run waits on the size of that list, so a callback that stored no Answer would leave Run waiting
// for one that does not come. The kind strings are also the names used in the tables of the tests,
// and must match them.
class Recorder : public IBuddyServiceListener, public IProfileServiceListener, public IPrivacyManagerListener {
public:
    std::vector<Answer> answers;
    // Filled by Five alone, so its indexes can fall behind those of answers: an answer from
    // GetProfiles, for example, adds an Answer but no entry here.
    std::vector<std::map<int, std::vector<std::string>>> profiles;   // per answer: kind -> [user id, name or e-mail]

    // Shared by the four list callbacks. The caller passes idOf because it knows the record type
    // behind the Object pointers; everything needed is copied into strings before the list is
    // freed. A null list gives an Answer without ids, and the paging numbers are recorded either
    // way.
    void Paged(const char* kind, RequestId id, IList* list, int pageNo, int count, int pages, int total, result r,
               const String& code, const std::function<std::string(const Qel::Base::Object*)>& idOf) {
        Answer a = Make(kind, id, r, code);
        if (list != nullptr)
            for (int i = 0; i < list->GetCount(); ++i) a.ids.push_back(idOf(list->GetAt(i)));
        a.pageNo = pageNo, a.countPerPage = count, a.totalPages = pages, a.totalCount = total;
        answers.push_back(a);
        // The listener has to release the list it was handed. This comes last because the records
        // read above belong to it.
        FreeList(list);
    }
    void Plain(const char* kind, RequestId id, result r, const String& code) {
        answers.push_back(Make(kind, id, r, code));
    }
    void OnBuddiesReceivedN(RequestId id, IList* list, int p, int c, int tp, int tc, result r, const String& code,
                            const String&) override {
        // Joins id and name, as in "u1:User 1", so that one comparison checks both fields of a
        // buddy.
        Paged("buddies", id, list, p, c, tp, tc, r, code, [](const Qel::Base::Object* o) {
            auto* b = static_cast<const Buddy*>(o);
            return b->GetUserId().ToUtf8() + ":" + b->GetUserName().ToUtf8();
        });
    }
    void OnSentBuddyRequestsReceivedN(RequestId id, IList* list, int p, int c, int tp, int tc, result r,
                                      const String& code, const String&) override {
        Paged("sent", id, list, p, c, tp, tc, r, code, [](const Qel::Base::Object* o) {
            return static_cast<const SentBuddyRequest*>(o)->GetReceiverId().ToUtf8();
        });
    }
    void OnReceivedBuddyRequestsReceivedN(RequestId id, IList* list, int p, int c, int tp, int tc, result r,
                                          const String& code, const String&) override {
        Paged("received", id, list, p, c, tp, tc, r, code, [](const Qel::Base::Object* o) {
            return static_cast<const ReceivedBuddyRequest*>(o)->GetRequesterId().ToUtf8();
        });
    }
    void OnReceivedBuddyResponsesReceivedN(RequestId id, IList* list, int p, int c, int tp, int tc, result r,
                                           const String& code, const String&) override {
        Paged("responses", id, list, p, c, tp, tc, r, code, [](const Qel::Base::Object* o) {
            return static_cast<const BuddyResponse*>(o)->GetResponderId().ToUtf8();
        });
    }
    void OnBuddyRequestSent(RequestId id, result r, const String& c, const String&) override { Plain("request", id, r, c); }
    void OnSentBuddyRequestCanceled(RequestId id, result r, const String& c, const String&) override {
        Plain("cancel", id, r, c);
    }
    void OnBuddyResponseSent(RequestId id, result r, const String& c, const String&) override { Plain("respond", id, r, c); }
    void OnBuddyDeleted(RequestId id, result r, const String& c, const String&) override { Plain("delete", id, r, c); }
    void OnReceivedBuddyResponsesDeleted(RequestId id, result r, const String& c, const String&) override {
        Plain("deleteResponses", id, r, c);
    }

    // Reduces up to five profiles to a map keyed by profile type, leaving out the null ones, so
    // the size of the map is the number of kinds delivered. Four kinds share the Profile interface
    // used here; the contact profile differs and comes as its own parameter.
    void Five(const char* kind, RequestId id, result r, const String& code, const Profile* p1, const Profile* p2,
              const ContactProfile* contact, const Profile* p4, const Profile* p5) {
        std::map<int, std::vector<std::string>> got;
        for (const Profile* p : {p1, p2, p4, p5})
            if (p != nullptr) got[p->GetType()] = {p->GetUserId().ToUtf8(), p->GetValue(BASIC_PROFILE_NAME).ToUtf8()};
        if (contact != nullptr) {
            // The order is user id, then e-mails, then phone numbers. A test that compares the
            // whole vector therefore also checks the order within each group.
            std::vector<std::string> values{contact->GetUserId().ToUtf8()};
            for (const String& e : contact->GetEmails()) values.push_back(e.ToUtf8());
            for (const auto& phone : contact->GetPhoneNumbers()) values.push_back(phone.GetPhoneNumber().ToUtf8());
            got[PROFILE_TYPE_CONTACT] = values;
        }
        // Stored even when empty, so a failed request still takes up an index.
        // ProfilesOfTheKindsAskedAndTheUsersHeld relies on this when it reads profiles[1] for an
        // unknown user.
        profiles.push_back(got);
        Plain(kind, id, r, code);
    }
    void OnProfileReceived(RequestId id, int, BasicProfile* b, PersonalProfile* p, ContactProfile* c, SocialProfile* s,
                           CustomProfile* u, result r, const String& code, const String&) override {
        Five("profile", id, r, code, b, p, c, s, u);
        // The profiles are handed over to the listener. Five has copied what the tests need, so
        // they can be released now.
        IProfileServiceListener::FreeProfiles(b, p, c, s, u);
    }
    void OnMyProfileReceived(RequestId id, int, BasicProfile* b, PersonalProfile* p, ContactProfile* c,
                             SocialProfile* s, CustomProfile* u, result r, const String& code,
                             const String&) override {
        Five("myProfile", id, r, code, b, p, c, s, u);
        IProfileServiceListener::FreeProfiles(b, p, c, s, u);
    }
    // Each set becomes the user id with a mark for each kind present, for example "u2+b+s" for
    // basic and social. Personal and custom profiles get no mark.
    void OnProfilesReceivedN(RequestId id, int, IList* sets, result r, const String& code, const String&) override {
        Answer a = Make("profiles", id, r, code);
        if (sets != nullptr)
            for (int i = 0; i < sets->GetCount(); ++i) {
                auto* set = static_cast<const ProfileSet*>(sets->GetAt(i));
                a.ids.push_back(set->GetUserId().ToUtf8() + (set->GetBasicProfile() ? "+b" : "") +
                                (set->GetContactProfile() ? "+c" : "") + (set->GetSocialProfile() ? "+s" : ""));
            }
        answers.push_back(a);
        IBuddyServiceListener::FreeList(sets);
    }
    // Called once for each kind updated. The record reads "1:New Name" for a basic profile, "4:"
    // for a contact profile, whose name value is empty, and ends in "-" when no profile came.
    void OnMyProfileUpdated(RequestId id, ProfileType type, Profile* profile, result r, const String& code,
                            const String&) override {
        Answer a = Make("updated", id, r, code);
        a.ids.push_back(std::to_string(type) + ":" + (profile ? profile->GetValue(BASIC_PROFILE_NAME).ToUtf8() : "-"));
        answers.push_back(a);
        // The listener owns the profile. Deleting a null pointer does nothing, so a failed answer
        // needs no extra check.
        delete profile;
    }
    void OnProfileExposureLevelReceived(RequestId id, ProfileExposureLevel level, result r, const String& code,
                                        const String&) override {
        Answer a = Make("level", id, r, code);
        // The level travels in totalCount, which has no other use in this kind of answer.
        a.totalCount = level;
        answers.push_back(a);
    }
    void OnProfileExposureLevelUpdated(RequestId id, result r, const String& code, const String&) override {
        Plain("setLevel", id, r, code);
    }
};

// Every test starts from the same small world: the user "me" and five buddies, u1 to u5. Tests
// state their expected lists and counts against it, so a change to SetUp changes the numbers in
// many of them.
class SocialServicesTest : public qeltest::HostRootTest {
protected:
    // The base class comes first because it prepares the root under which the fixture file is
    // written.
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        ASSERT_EQ(SocialFixture::SetMe("me"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("me", "Me Myself"), E_SUCCESS);
        // The last argument says whether the user has the application. It is false for u3 alone,
        // so u3 is a buddy that GetBuddiesUsingApp leaves out.
        for (int i = 1; i <= 5; ++i)
            ASSERT_EQ(SocialFixture::AddUser("u" + std::to_string(i), "User " + std::to_string(i), i != 3), E_SUCCESS);
        for (const char* id : {"u1", "u2", "u3", "u4", "u5"}) ASSERT_EQ(SocialFixture::AddBuddy(id), E_SUCCESS);
    }
    void TearDown() override {
        // The failure and the delay are static and outlive the test's objects. Both are reset here
        // as well as in the tests, since a failed ASSERT can skip a test's own reset.
        SnsGateway::FailNextRequest(E_SUCCESS);
        SnsGateway::SetAnswerDelay(0);
        qeltest::HostRootTest::TearDown();
    }
    // Runs body on a main loop and waits for `count` answers.
    void Run(Recorder& recorder, std::size_t count, const std::function<void(BuddyService&, ProfileService&,
                                                                             PrivacyManager&)>& body) {
        // The services live inside the lambda and are destroyed when it ends, so the recorder must
        // come from outside for the test to read it afterwards. The body just issues requests; the
        // loop that delivers their answers turns after the body has returned.
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            BuddyService buddies;
            ProfileService profiles;
            PrivacyManager privacy;
            ASSERT_EQ(buddies.Construct(recorder), E_SUCCESS);
            ASSERT_EQ(profiles.Construct(recorder), E_SUCCESS);
            ASSERT_EQ(privacy.Construct(recorder), E_SUCCESS);
            body(buddies, profiles, privacy);
            // The comparison is >= so that surplus answers do not turn into a timeout. Tests that
            // index into answers check the exact size themselves.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.answers.size() >= count; }));
        }), E_SUCCESS);
    }
    // A python3 expression over the fixture file, loaded as `f`.
    std::string Python(std::string expression) const {
        // The program is passed to the shell inside single quotes, so a single quote in the
        // expression would end it early. Python takes either kind, which lets callers write
        // f['buddies'] without escapes. Expected lists still show single quotes, because that is
        // how Python prints strings.
        std::replace(expression.begin(), expression.end(), '\'', '"');   // the shell quotes with '
        return qeltest::RunShell("/usr/bin/python3 -c 'import json,sys; f=json.load(open(sys.argv[1])); print(" +
                                 expression + ")' " + HostPath("social.json"));
    }
};

TEST_F(SocialServicesTest, ListsComePagedWithTheirTotals) {
    ASSERT_EQ(SocialFixture::AddSentRequest("u1"), E_SUCCESS);
    for (const char* id : {"u2", "u4", "u5"}) ASSERT_EQ(SocialFixture::AddReceivedRequest(id), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddReceivedResponse("u4"), E_SUCCESS);
    struct Case {
        const char* kind;
        int pageNo, count;
        std::vector<std::string> ids;
        // Pages are rounded up: four buddies at three per page make two pages, with u5 alone on
        // the second. Page 3 lies past the end and is an empty success with the same totals. Three
        // received requests at two per page leave u5 for page 2.
        int totalPages, totalCount;
    };
    // u3 does not use the application, so four buddies are listed.
    const std::vector<Case> cases = {
        {"buddies", 1, 3, {"u1:User 1", "u2:User 2", "u4:User 4"}, 2, 4},
        {"buddies", 2, 3, {"u5:User 5"}, 2, 4},
        {"buddies", 3, 3, {}, 2, 4},
        {"sent", 1, 100, {"u1"}, 1, 1},
        {"received", 2, 2, {"u5"}, 2, 3},
        {"responses", 1, 1, {"u4"}, 1, 1},
    };
    Recorder recorder;
    std::vector<RequestId> ids;
    Run(recorder, cases.size(), [&](BuddyService& service, ProfileService&, PrivacyManager&) {
        RequestId id = 0;
        // Pages count from 1 and a page must hold at least one record. Both calls are refused on
        // the spot and bring no answer, so Run waits for the table's cases alone.
        EXPECT_EQ(service.GetBuddiesUsingApp(id, 0, 10), E_INVALID_ARG);
        EXPECT_EQ(service.GetSentBuddyRequests(id, 1, 0), E_INVALID_ARG);
        for (const Case& c : cases) {
            std::string kind = c.kind;
            // A kind that matches none of the three names falls through to GetReceivedResponses,
            // so a new kind in the table needs its own branch here.
            result r = kind == "buddies"    ? service.GetBuddiesUsingApp(id, c.pageNo, c.count)
                       : kind == "sent"     ? service.GetSentBuddyRequests(id, c.pageNo, c.count)
                       : kind == "received" ? service.GetReceivedBuddyRequests(id, c.pageNo, c.count)
                                            : service.GetReceivedResponses(id, c.pageNo, c.count);
            ASSERT_EQ(r, E_SUCCESS) << kind;
            // Keeps the id of request i at index i, so the loop below can match each answer to the
            // request that caused it.
            ids.push_back(id);
        }
    });
    // Stops here if an answer is missing or surplus, because the loop below indexes answers by the
    // table's size.
    ASSERT_EQ(recorder.answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Answer& a = recorder.answers[i];
        SCOPED_TRACE(cases[i].kind + std::to_string(cases[i].pageNo));
        EXPECT_EQ(a.kind, cases[i].kind);
        EXPECT_EQ(a.id, ids[i]);
        EXPECT_EQ(a.r, E_SUCCESS);
        EXPECT_EQ(a.ids, cases[i].ids);
        // Page number and page size are echoed from the request, also for the empty page 3.
        EXPECT_EQ(a.pageNo, cases[i].pageNo);
        EXPECT_EQ(a.countPerPage, cases[i].count);
        EXPECT_EQ(a.totalPages, cases[i].totalPages);
        EXPECT_EQ(a.totalCount, cases[i].totalCount);
    }
}

TEST_F(SocialServicesTest, RequestsChangeTheFixture) {
    // The added users u6 to u9 exist but are not buddies, so each can play one part: u6 a sent
    // request, u7 and u8 received requests and responses, u9 a new request.
    ASSERT_EQ(SocialFixture::AddUser("u6", "User 6"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddSentRequest("u6"), E_SUCCESS);
    for (const char* id : {"u7", "u8"}) {
        ASSERT_EQ(SocialFixture::AddUser(id, id), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddReceivedRequest(id), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddReceivedResponse(id), E_SUCCESS);
    }
    ASSERT_EQ(SocialFixture::AddUser("u9", "User 9"), E_SUCCESS);
    Recorder recorder;
    // Ten answers for the ten calls that return E_SUCCESS. The three refused calls at the start
    // bring none.
    Run(recorder, 10, [&](BuddyService& s, ProfileService&, PrivacyManager&) {
        RequestId id = 0;
        EXPECT_EQ(s.RequestBuddy("", id), E_INVALID_ARG);
        EXPECT_EQ(s.RespondToBuddyRequest(ReceivedBuddyRequest("u7", ""), static_cast<BuddyResponseType>(1), id),
                  E_INVALID_ARG);
        // The list holds a Buddy where a BuddyResponse is expected, so the element types are
        // checked before the request is accepted.
        ArrayList wrong(ElementOwnership::Owned);
        wrong.Add(new Buddy("u7", ""));
        EXPECT_EQ(s.DeleteReceivedResponses(wrong, id), E_INVALID_ARG);
        ASSERT_EQ(s.RequestBuddy("u9", id), E_SUCCESS);
        // An unknown receiver and the user's own id pass the call's checks, unlike the empty id
        // above. They fail in the answer, with E_OBJ_NOT_FOUND and E_INVALID_ARG.
        ASSERT_EQ(s.RequestBuddy("nobody", id), E_SUCCESS);
        ASSERT_EQ(s.RequestBuddy("me", id), E_SUCCESS);
        ASSERT_EQ(s.CancelSentBuddyRequest(SentBuddyRequest("u6", ""), id), E_SUCCESS);
        // The same cancel again: the first one removed the request to u6, so this one must answer
        // E_OBJ_NOT_FOUND. That works only if requests are carried out in the order they were
        // made.
        ASSERT_EQ(s.CancelSentBuddyRequest(SentBuddyRequest("u6", ""), id), E_SUCCESS);
        // Accepting u7 removes the request and adds a buddy; declining u8 just removes the
        // request. The file checks below tell the two apart by u7 at the end of the buddies.
        ASSERT_EQ(s.RespondToBuddyRequest(ReceivedBuddyRequest("u7", ""), BUDDY_RESPONSE_TYPE_ACCEPT, id), E_SUCCESS);
        ASSERT_EQ(s.RespondToBuddyRequest(ReceivedBuddyRequest("u8", ""), BUDDY_RESPONSE_TYPE_DECLINE, id), E_SUCCESS);
        ASSERT_EQ(s.DeleteBuddy(Buddy("u1", ""), id), E_SUCCESS);
        // u9 has been sent a request but is not yet a buddy, so there is nothing to delete.
        ASSERT_EQ(s.DeleteBuddy(Buddy("u9", ""), id), E_SUCCESS);
        ArrayList responses(ElementOwnership::Owned);
        responses.Add(new BuddyResponse("u7", ""));
        // One of the two responses is not stored, and the answer is still a success: u7 is removed
        // and the unknown one is passed over.
        responses.Add(new BuddyResponse("gone", ""));
        ASSERT_EQ(s.DeleteReceivedResponses(responses, id), E_SUCCESS);
    });
    std::vector<std::pair<std::string, result>> got;
    for (const Answer& a : recorder.answers) got.emplace_back(a.kind, a.r);
    std::vector<std::pair<std::string, result>> expected = {
        {"request", E_SUCCESS},       {"request", E_OBJ_NOT_FOUND}, {"request", E_INVALID_ARG},
        {"cancel", E_SUCCESS},        {"cancel", E_OBJ_NOT_FOUND},  {"respond", E_SUCCESS},
        {"respond", E_SUCCESS},       {"delete", E_SUCCESS},        {"delete", E_OBJ_NOT_FOUND},
        {"deleteResponses", E_SUCCESS}};
    EXPECT_EQ(got, expected);
    // The file shows the sum of all ten steps: the request to u6 is gone and the one to u9 stays,
    // while the failed requests to "nobody" and "me" left nothing behind.
    EXPECT_EQ(Python("f['sentRequests']"), "['u9']");
    EXPECT_EQ(Python("f['receivedRequests']"), "[]");
    // The order is that of adding: u1 is gone, u2 to u5 keep their places and u7 comes last. u3 is
    // listed too, since this is the stored list and not the one filtered by application.
    EXPECT_EQ(Python("f['buddies']"), "['u2', 'u3', 'u4', 'u5', 'u7']");
    EXPECT_EQ(Python("f['receivedResponses']"), "['u8']");
}

TEST_F(SocialServicesTest, AScriptedFailureReachesEachKindOfAnswer) {
    using Call = std::function<result(BuddyService&, ProfileService&, PrivacyManager&, RequestId&)>;
    // The names equal the kinds the Recorder stores, so each answer can be checked against its
    // row. Some calls would fail without a script, such as cancelling a request to u1 that was not
    // sent; the scripted result must win over that.
    const std::vector<std::pair<std::string, Call>> calls = {
        {"buddies", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.GetBuddiesUsingApp(id, 1, 10); }},
        {"sent", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.GetSentBuddyRequests(id, 1, 10); }},
        {"received", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.GetReceivedBuddyRequests(id, 1, 10); }},
        {"responses", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.GetReceivedResponses(id, 1, 10); }},
        {"request", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.RequestBuddy("u1", id); }},
        {"cancel", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.CancelSentBuddyRequest(SentBuddyRequest("u1", ""), id); }},
        {"respond", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.RespondToBuddyRequest(ReceivedBuddyRequest("u1", ""), BUDDY_RESPONSE_TYPE_ACCEPT, id); }},
        {"delete", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { return s.DeleteBuddy(Buddy("u1", ""), id); }},
        {"deleteResponses", [](BuddyService& s, ProfileService&, PrivacyManager&, RequestId& id) { ArrayList none; return s.DeleteReceivedResponses(none, id); }},
        {"profile", [](BuddyService&, ProfileService& p, PrivacyManager&, RequestId& id) { return p.GetProfile("u1", 5, id); }},
        {"myProfile", [](BuddyService&, ProfileService& p, PrivacyManager&, RequestId& id) { return p.GetMyProfile(1, id); }},
        {"profiles", [](BuddyService&, ProfileService& p, PrivacyManager&, RequestId& id) { ArrayList ids(ElementOwnership::Owned); ids.Add(new String("u1")); return p.GetProfiles(ids, 1, id); }},
        {"updated", [](BuddyService&, ProfileService& p, PrivacyManager&, RequestId& id) { BasicProfile b; return p.UpdateMyProfiles(id, &b, nullptr, nullptr, nullptr, nullptr); }},
        {"level", [](BuddyService&, ProfileService&, PrivacyManager& m, RequestId& id) { return m.GetProfilesExposureLevel(id); }},
        {"setLevel", [](BuddyService&, ProfileService&, PrivacyManager& m, RequestId& id) { return m.SetProfilesExposureLevel(PROFILE_EXPOSURE_LEVEL_NOT_SEARCHABLE, id); }},
    };
    // Used in turn by i % 3: calls 0, 1 and 2 get the three codes in order, call 3 starts again,
    // and the fifteen calls use each code five times.
    const result failures[] = {E_CONNECTION_FAILED, E_SERVER, E_AUTHENTICATION};
    Recorder recorder;
    Run(recorder, calls.size(), [&](BuddyService& s, ProfileService& p, PrivacyManager& m) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // Each failure is set just before its own request, and the loop does not turn until
            // all fifteen are made. A failure must therefore be taken when the request is made; if
            // it were read on answering, the later settings would replace the earlier ones.
            SnsGateway::FailNextRequest(failures[i % 3]);
            RequestId id = 0;
            // A scripted failure does not fail the call here, unlike the synchronous
            // RemoveAuthResult of SnsGateway. It arrives in the answer.
            ASSERT_EQ(calls[i].second(s, p, m, id), E_SUCCESS) << calls[i].first;
        }
    });
    ASSERT_EQ(recorder.answers.size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", failures[i % 3]);
        EXPECT_EQ(recorder.answers[i].kind, calls[i].first);
        EXPECT_EQ(recorder.answers[i].r, failures[i % 3]) << calls[i].first;
        EXPECT_EQ(recorder.answers[i].code, code) << calls[i].first;
    }
    // Nothing changed: the failed requests reached no data.
    EXPECT_EQ(SocialFixture::GetBuddies().size(), 5u);
    EXPECT_EQ(SocialFixture::GetExposureLevel(), 2);
}

TEST_F(SocialServicesTest, ProfilesOfTheKindsAskedAndTheUsersHeld) {
    ASSERT_EQ(SocialFixture::AddEmail("u1", "one@example.com"), E_SUCCESS);
    // The number of type 2 is added before the one of type 1, so the expected "111", "222" shows
    // that numbers keep the order of adding and are not sorted by type.
    ASSERT_EQ(SocialFixture::AddPhoneNumber("u1", 2, "111"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddPhoneNumber("u1", 1, "222"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::SetProfileValue("u1", PROFILE_TYPE_BASIC, BASIC_PROFILE_PHOTO_URL, "http://p/1.jpg"),
              E_SUCCESS);
    ASSERT_EQ(SocialFixture::SetProfileValue("u2", PROFILE_TYPE_SOCIAL, 0, "social two"), E_SUCCESS);
    // The refused number must leave nothing behind; the contact profile below lists two numbers,
    // not three.
    EXPECT_EQ(SocialFixture::AddPhoneNumber("u1", 2, "not a number"), E_INVALID_ARG);
    Recorder recorder;
    Run(recorder, 4, [&](BuddyService&, ProfileService& p, PrivacyManager&) {
        RequestId id = 0;
        // The second argument is a set of kinds as bits. An empty set, a bit that is no kind and
        // an empty user id are all refused by the call.
        EXPECT_EQ(p.GetProfile("u1", 0, id), E_INVALID_ARG);
        EXPECT_EQ(p.GetProfile("u1", 32, id), E_INVALID_ARG);
        EXPECT_EQ(p.GetProfile("", 1, id), E_INVALID_ARG);
        ASSERT_EQ(p.GetProfile("u1", PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT, id), E_SUCCESS);
        ASSERT_EQ(p.GetProfile("nobody", 1, id), E_SUCCESS);
        // This list is destroyed when the body returns, before Run turns the loop, so the service
        // has to take what it needs from it during the call.
        ArrayList ids(ElementOwnership::Owned);
        // The unknown user stands in the middle on purpose: it is left out of the result without
        // failing the answer, and the other two keep the order asked for.
        for (const char* user : {"u2", "nobody", "u1"}) ids.Add(new String(user));
        ASSERT_EQ(p.GetProfiles(ids, PROFILE_TYPE_BASIC | PROFILE_TYPE_SOCIAL, id), E_SUCCESS);
        ASSERT_EQ(p.GetMyProfile(PROFILE_TYPE_ALL, id), E_SUCCESS);
    });
    ASSERT_EQ(recorder.answers.size(), 4u);
    EXPECT_EQ(recorder.answers[0].r, E_SUCCESS);
    const auto& first = recorder.profiles[0];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.at(PROFILE_TYPE_BASIC), (std::vector<std::string>{"u1", "User 1"}));
    EXPECT_EQ(first.at(PROFILE_TYPE_CONTACT), (std::vector<std::string>{"u1", "one@example.com", "111", "222"}));
    EXPECT_EQ(recorder.answers[1].r, E_OBJ_NOT_FOUND);
    EXPECT_TRUE(recorder.profiles[1].empty());
    // u1 has no social value set and still gets a social profile, so a kind that was asked for is
    // delivered even when it is empty.
    EXPECT_EQ(recorder.answers[2].ids, (std::vector<std::string>{"u2+b+s", "u1+b+s"}));
    EXPECT_EQ(recorder.answers[3].kind, "myProfile");
    // Index 2 here belongs to answers[3], because the GetProfiles answer at index 2 added nothing
    // to profiles. All five kinds arrive, although the fixture gives this user just a name.
    EXPECT_EQ(recorder.profiles[2].size(), 5u);
    EXPECT_EQ(recorder.profiles[2].at(PROFILE_TYPE_BASIC)[1], "Me Myself");
}

TEST_F(SocialServicesTest, TheOwnProfileIsUpdatedKindByKind) {
    Recorder recorder;
    // One call that updates two kinds brings two answers, so the wait is for 2.
    Run(recorder, 2, [&](BuddyService&, ProfileService& p, PrivacyManager&) {
        BasicProfile basic;
        ASSERT_EQ(basic.SetValue(BASIC_PROFILE_NAME, "New Name"), E_SUCCESS);
        EXPECT_EQ(basic.SetValue(40, "x"), E_INVALID_ARG);
        ContactProfile contact;
        ASSERT_EQ(contact.AddValue(CONTACT_PROFILE_PHONE_NUMBER, Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, "+1 555 0100")), E_SUCCESS);
        // A phone number field takes a PhoneNumber and refuses a plain String, even one that looks
        // like a number. The e-mail field takes the String.
        EXPECT_EQ(contact.AddValue(CONTACT_PROFILE_PHONE_NUMBER, String("+1")), E_INVALID_ARG);
        ASSERT_EQ(contact.AddValue(CONTACT_PROFILE_EMAIL, String("me@example.com")), E_SUCCESS);
        // One e-mail is held, so index 3 is past the end. The value stays as it was, as the e-mail
        // check at the end of the test shows.
        EXPECT_EQ(contact.SetValueAt(CONTACT_PROFILE_EMAIL, String("x"), 3), E_OUT_OF_RANGE);
        RequestId id = 0;
        // An update without a single profile is refused and brings no answer.
        EXPECT_EQ(p.UpdateMyProfiles(id, nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALID_ARG);
        ASSERT_EQ(p.UpdateMyProfiles(id, &basic, nullptr, &contact, nullptr, nullptr), E_SUCCESS);
    });
    ASSERT_EQ(recorder.answers.size(), 2u);
    EXPECT_EQ(recorder.answers[0].ids, (std::vector<std::string>{"1:New Name"}));
    EXPECT_EQ(recorder.answers[1].ids, (std::vector<std::string>{"4:"}));
    // Both answers carry the id of the one request, so a caller must tell them apart by the
    // profile type.
    EXPECT_EQ(recorder.answers[0].id, recorder.answers[1].id);
    // Profile values are stored under their index written as a string: the name is index 0 and
    // sits under '0'.
    EXPECT_EQ(Python("[u for u in f['users'] if u['id']=='me'][0]['basic']['0']"), "New Name");
    EXPECT_EQ(Python("[u for u in f['users'] if u['id']=='me'][0]['phones']"),
              "[{'type': 2, 'number': '+1 555 0100'}]");
    EXPECT_EQ(Python("[u for u in f['users'] if u['id']=='me'][0]['emails']"), "['me@example.com']");
}

TEST_F(SocialServicesTest, TheExposureLevelIsReadAndStored) {
    Recorder recorder;
    Run(recorder, 3, [&](BuddyService&, ProfileService&, PrivacyManager& m) {
        // This setting is read and changed directly, without a request id, so it adds nothing to
        // the three answers awaited.
        EXPECT_FALSE(m.IsUsingAllUserInfoTypes());
        EXPECT_EQ(m.UseAllUserInfoTypes(), E_SUCCESS);
        EXPECT_TRUE(m.IsUsingAllUserInfoTypes());
        RequestId id = 0;
        // 3 lies outside the accepted levels; the refusal stores nothing, so the first read below
        // still gives 2.
        EXPECT_EQ(m.SetProfilesExposureLevel(static_cast<ProfileExposureLevel>(3), id), E_INVALID_ARG);
        ASSERT_EQ(m.GetProfilesExposureLevel(id), E_SUCCESS);
        ASSERT_EQ(m.SetProfilesExposureLevel(PROFILE_EXPOSURE_LEVEL_NOT_SEARCHABLE, id), E_SUCCESS);
        // Issued before the loop has turned, and still expected to see the new level 1, because
        // the requests are carried out in order.
        ASSERT_EQ(m.GetProfilesExposureLevel(id), E_SUCCESS);
    });
    EXPECT_EQ(recorder.answers[0].totalCount, 2);
    EXPECT_EQ(recorder.answers[1].r, E_SUCCESS);
    EXPECT_EQ(recorder.answers[2].totalCount, 1);
    EXPECT_EQ(Python("f['exposureLevel']"), "1");
}

TEST_F(SocialServicesTest, ADamagedFixtureFailsEveryAnswerAndStaysAsItWas) {
    // Well-formed JSON whose shape is wrong: the user id is a number and not a string. The fixture
    // has to check the types of the values as well as the syntax.
    const std::string damaged = "{\"me\": \"me\", \"users\": [{\"id\": 7}]}";
    // Replaces the file that SetUp built. The E_IO results expected below mean that the fixture is
    // read from the file again and not served from what SetUp left in memory.
    WriteFile("social.json", damaged);
    Recorder recorder;
    Run(recorder, 3, [&](BuddyService& s, ProfileService& p, PrivacyManager& m) {
        RequestId id = 0;
        // All three calls are accepted; the damage is reported in the answers, for the read and
        // the two changes alike.
        ASSERT_EQ(s.GetBuddiesUsingApp(id, 1, 10), E_SUCCESS);
        ASSERT_EQ(s.RequestBuddy("u1", id), E_SUCCESS);
        ASSERT_EQ(m.SetProfilesExposureLevel(PROFILE_EXPOSURE_LEVEL_SEARCHABLE, id), E_SUCCESS);
    });
    for (const Answer& a : recorder.answers) EXPECT_EQ(a.r, E_IO) << a.kind;
    EXPECT_EQ(SocialFixture::AddUser("u9", "x"), E_IO);
    // Neither the requests nor the direct AddUser may replace the file with a fresh one, so its
    // content stays available for inspection.
    EXPECT_EQ(ReadFile("social.json"), damaged);
}

TEST_F(SocialServicesTest, NoAnswerAfterTheServiceIsDeleted) {
    Recorder recorder;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        auto* service = new BuddyService();
        auto* profiles = new ProfileService();
        ASSERT_EQ(service->Construct(recorder), E_SUCCESS);
        ASSERT_EQ(profiles->Construct(recorder), E_SUCCESS);
        RequestId id = 0;
        ASSERT_EQ(service->GetBuddiesUsingApp(id, 1, 10), E_SUCCESS);
        ASSERT_EQ(profiles->GetMyProfile(PROFILE_TYPE_ALL, id), E_SUCCESS);
        // Deleted before the loop turns again, with both answers outstanding. The 50 ms of looping
        // that follow would deliver any answer that outlived its service.
        delete service;
        delete profiles;
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
    }), E_SUCCESS);
    EXPECT_TRUE(recorder.answers.empty());
    BuddyService unconstructed;
    RequestId id = 0;
    // The page and count are valid, so the refusal is due to the missing Construct.
    EXPECT_EQ(unconstructed.GetBuddiesUsingApp(id, 1, 1), E_INVALID_STATE);
}

TEST_F(SocialServicesTest, ASlowServiceAnswersAfterItsDelay) {
    Recorder recorder;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        qeltest::ManualClock clock;
        BuddyService buddies;
        PrivacyManager privacy;
        ASSERT_EQ(buddies.Construct(recorder), E_SUCCESS);
        ASSERT_EQ(privacy.Construct(recorder), E_SUCCESS);
        // Sent after Construct, since constructing a service is what registers the command.
        EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("social slow 800"), "ok");
        RequestId id = 0;
        ASSERT_EQ(buddies.GetBuddiesUsingApp(id, 1, 10), E_SUCCESS);
        ASSERT_EQ(privacy.GetProfilesExposureLevel(id), E_SUCCESS);
        // Shows that the loop is waiting for the manual clock and not polling: the delayed answers
        // must not keep it busy.
        EXPECT_TRUE(qeltest::LoopGoesIdle(std::chrono::milliseconds(100)));
        // Tests the exact edge: 799 ms must bring nothing and the 800th must bring both answers.
        // They are checked straight after Advance, with no further wait.
        clock.Advance(std::chrono::milliseconds(799));
        EXPECT_TRUE(recorder.answers.empty());
        clock.Advance(std::chrono::milliseconds(1));
        ASSERT_EQ(recorder.answers.size(), 2u);
        EXPECT_EQ(recorder.answers[0].kind, "buddies");
        // Back to answering at once.
        EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("social slow 0"), "ok");
        ASSERT_EQ(buddies.GetBuddiesUsingApp(id, 1, 10), E_SUCCESS);
        // The clock is not moved again, so this answer can arrive only if the delay is really
        // gone.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.answers.size() == 3; }));
    }), E_SUCCESS);
    // Finding the text at position 0 makes this a prefix check, so the rest of the usage line can
    // change freely.
    EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("social slow x").rfind("error usage", 0), 0u);
}

TEST_F(SocialServicesTest, AFixtureWriterKilledMidWayLeavesAWholeFile) {
    // The child works on the same file as the parent, in its own process, so killing it stops a
    // real writer at an arbitrary point without harming the test.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each AddUser writes a new version of the file, and the long names make the file grow
        // quickly, so a kill is likely to land during a write. The loop count is far larger than
        // the test needs, so that the child is still writing when it is killed.
        for (int i = 0; i < 100000; ++i) SocialFixture::AddUser("k" + std::to_string(i), std::string(200, 'x'));
        // Leaves without running destructors or exit handlers, so the child does not run the
        // test's TearDown or go on with the other tests.
        _exit(0);
    }
    // Kill it once it has written a good number of versions.
    bool grown = false;
    // Polls at most 20000 times with half a millisecond between reads, about ten seconds of sleep,
    // so a writer that makes no progress fails the test and does not hang it.
    for (int i = 0; i < 20000 && !grown; ++i) {
        grown = ReadFile("social.json").find("\"k40\"") != std::string::npos;
        if (!grown) usleep(500);
    }
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone before the file is examined. The check of grown comes
    // after this, so a failure does not leave a running writer behind.
    waitpid(child, &status, 0);
    ASSERT_TRUE(grown);
    // SetUp stores 6 users and k0 to k40 are 41 more, so a version that has k40 holds at least 47.
    // Loading it with Python also proves that the JSON is complete.
    EXPECT_EQ(Python("len(f['users']) > 40"), "True");   // a whole, readable version
    // Whatever the killed writer left behind must not block the next write, and the new user must
    // be added to the surviving version.
    EXPECT_EQ(SocialFixture::AddUser("after", "After"), E_SUCCESS);
    EXPECT_EQ(Python("f['users'][-1]['id']"), "after");
}

TEST_F(SocialServicesTest, ControlCommandsEditTheFixture) {
    using Qel::Host::ControlChannel;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Recorder recorder;
        // The service is gone once the lambda ends, and the commands below still work, so the
        // registration outlives the object that made it.
        BuddyService service;   // registers the command
        ASSERT_EQ(service.Construct(recorder), E_SUCCESS);
    }), E_SUCCESS);
    // Quotes keep "Six Person" together as one argument, and noapp is what becomes 'app': False in
    // the file.
    EXPECT_EQ(ControlChannel::Dispatch("social user u6 \"Six Person\" noapp"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("social request u6"), "ok");
    // An error from the fixture is passed on with its code and its name, unlike a malformed
    // command, which gets the usage text.
    EXPECT_EQ(ControlChannel::Dispatch("social request ghost"), "error 0xA00009C5 E_OBJ_NOT_FOUND");
    EXPECT_EQ(ControlChannel::Dispatch("social profile u6 personal 3 \"likes tea\""), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("social phone u6 2 +15550106"), "ok");
    // The "-" holds the place of an optional value that is not given: the stored friend has an id,
    // name, picture and e-mail, and no field for the skipped one.
    EXPECT_EQ(ControlChannel::Dispatch("social friend facebook f1 Fay fay@example.com - http://p/f1"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("social list requests"), "ok u6");
    // Sets a failure and takes it back without a request in between, so both forms of the command
    // are covered and nothing is left for later requests.
    EXPECT_EQ(ControlChannel::Dispatch("social fail 0xA0000B56"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("social fail clear"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("social bogus").rfind("error usage", 0), 0u);
    EXPECT_EQ(Python("[u for u in f['users'] if u['id']=='u6'][0]['personal']['3']"), "likes tea");
    EXPECT_EQ(Python("[u['app'] for u in f['users'] if u['id']=='u6'][0]"), "False");
    EXPECT_EQ(Python("f['sns']['facebook']['friends'][0]"),
              "{'id': 'f1', 'name': 'Fay', 'pictures': ['http://p/f1'], 'emails': ['fay@example.com']}");
}

}  // namespace
