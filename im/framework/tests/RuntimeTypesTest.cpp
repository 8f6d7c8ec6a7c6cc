// The framework's value types, collections and blocking queue.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/BlockingQueue.h"
#include "runtime/IMByteBuffer.h"
#include "runtime/IMArrayList.h"
#include "runtime/IMHashMap.h"
#include "runtime/IMSystemTime.h"
#include "runtime/IMThread.h"
#include "runtime/IMVector.h"
#include "runtime/ImDQueue.h"
#include "runtime/Sentences.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

TEST(ValueTypes, StringsAndBoxes)
{
    EXPECT_TRUE(IMString(5).IsEmpty());
    EXPECT_TRUE(IMString("abc").Equals("ABC", false));
    EXPECT_FALSE(IMString("abc").Equals("ABC", true));
    EXPECT_EQ("true", IMBoolean::ToString(true).ToUtf8());
    EXPECT_EQ("false", IMBoolean(false).ToString().ToUtf8());
    EXPECT_EQ("-42", IMInteger(-42).ToString().ToUtf8());
    EXPECT_EQ("9", IMByte(9).ToString().ToUtf8());
    EXPECT_TRUE(IMBoolean::GetTrue().Equals(IMBoolean::GetTrue()));
    EXPECT_TRUE(IMBoolean::GetTrue().Equals(IMBoolean(true)));

    IMByteBuffer buffer;
    buffer.Construct(8);
    buffer.SetArray(reinterpret_cast<const byte*>("ab\0c"), 0, 4);
    buffer.Flip();
    EXPECT_EQ("ab", std::unique_ptr<IMString>(IMString::ByteBuffertoIMString(&buffer))->ToUtf8());
    IMByteBuffer empty;
    empty.Construct(4);
    empty.Flip();
    EXPECT_TRUE(std::unique_ptr<IMString>(IMString::ByteBuffertoIMString(&empty))->IsEmpty());
}

TEST(ValueTypes, UrlEncodingReadsBackAsOneValue)
{
    // Checked against python3's urllib.parse: the value comes back unchanged.
    const char* texts[] = {"a b&c=d?e#f%g+h", "gr\xC3\xBC\xC3\x9F dich", "plain", "~._-", "\xE2\x82\xAC/\\"};
    for (const char* text : texts) {
        IMString in(text), encoding("UTF-8"), out;
        ASSERT_EQ(E_SUCCESS, IMUrlEncode::Encode(in, encoding, out));
        std::string encoded = out.ToUtf8();
        for (char c : std::string("&=?# ")) EXPECT_EQ(std::string::npos, encoded.find(c)) << encoded;
        std::string decoded = qeltest::RunShell("python3 -c \"import sys,urllib.parse; "
                                                "sys.stdout.write(urllib.parse.parse_qs('v='+sys.argv[1])['v'][0])\" '" +
                                                encoded + "'");
        EXPECT_EQ(text, decoded);
        std::string python = qeltest::RunShell("python3 -c \"import sys,urllib.parse; "
                                               "sys.stdout.write(urllib.parse.quote_plus(sys.argv[1], safe='~'))\" '" +
                                               std::string(text) + "'");
        EXPECT_EQ(python, encoded);
    }
}

// Texts joined as sentences: one space between, one full stop each, never
// a stray space at an end or a second stop.
TEST(ValueTypes, SentencesJoinWithOneSpaceAndOneStop)
{
    struct Case {
        std::initializer_list<String> parts;
        const char* text;
    };
    const Case cases[] = {
        {{String("Please check your ID and password")}, "Please check your ID and password."},
        {{String("Could not sign in"), String("The network is not available")},
         "Could not sign in. The network is not available."},
        {{String("Signed out"), String("  session replaced  ")}, "Signed out. session replaced."},
        {{String("Sent?"), String("Done!"), String("Twice.")}, "Sent? Done! Twice."},
        {{String("Could not sign in"), String(), String("   ")}, "Could not sign in."},
        {{String(), String("")}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, Sentences(c.parts).ToUtf8());
}

TEST(Collections, DequeEnds)
{
    int a = 1, b = 2, x = 3;
    ImDQueue q;
    q.push_front(&a);
    q.push_front(&b);
    EXPECT_EQ(&a, q.pop_back());
    EXPECT_EQ(&b, q.pop_back());
    EXPECT_EQ(nullptr, q.pop_back());
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(0, q.size());
    q.push_back(&a);
    EXPECT_EQ(&a, q.pop_front());
    EXPECT_EQ(nullptr, q.pop_front());
    q.push_back(&a);
    q.push_back(&b);
    q.push_front(&x);
    q.clear();
    q.push_back(&x);
    EXPECT_EQ(&x, q.pop_front());
    EXPECT_EQ(0, q.size());
}

// The ring of slots wraps at both ends and grows while wrapped; the order
// stays that of a plain deque through a long mixed run.
TEST(Collections, DequeWrapsAndGrowsInOrder)
{
    static int values[200];
    ImDQueue q;
    std::deque<void*> expected;
    unsigned seed = 7;
    for (int step = 0; step < 5000; ++step) {
        seed = seed * 1103515245u + 12345u;
        void* element = &values[step % 200];
        switch ((seed >> 16) % 5) {
        case 0: q.push_front(element); expected.push_front(element); break;
        case 1:
        case 2: q.push_back(element); expected.push_back(element); break;
        case 3:
            ASSERT_EQ(expected.empty() ? nullptr : expected.front(), q.pop_front());
            if (!expected.empty()) expected.pop_front();
            break;
        default:
            ASSERT_EQ(expected.empty() ? nullptr : expected.back(), q.pop_back());
            if (!expected.empty()) expected.pop_back();
        }
        ASSERT_EQ(static_cast<int>(expected.size()), q.size());
    }
    while (!expected.empty()) {
        ASSERT_EQ(expected.front(), q.pop_front());
        expected.pop_front();
    }
    EXPECT_TRUE(q.empty());
}

TEST(Collections, HashMapOwnsKeysAndValues)
{
    IMHashMap map;
    map.construct();
    map.add(new IMString("k"), new IMInteger(1));
    map.add(new IMString("k"), new IMInteger(2));   // replaces; the second key is not taken
    EXPECT_EQ(1, map.size());
    IMString k("k"), upper("K");
    EXPECT_EQ(2, static_cast<IMInteger*>(map.get(&k))->ToInt());
    EXPECT_EQ(nullptr, map.get(&upper));
    auto* absent = new IMInteger(3);
    EXPECT_NE(E_SUCCESS, map.put(&upper, absent, IMBoolean(true)));   // an absent key changes nothing
    delete absent;
    EXPECT_EQ(E_SUCCESS, map.put(&k, new IMInteger(4), IMBoolean(true)));
    EXPECT_EQ(4, static_cast<IMInteger*>(map.get(&k))->ToInt());
    EXPECT_EQ(1, map.size());
    std::unique_ptr<IMHashMapEnumerator> keys(map.keys());
    ASSERT_TRUE(keys->moveToNextElement());
    EXPECT_EQ("k", keys->getCurrentKey()->ToUtf8());
    EXPECT_FALSE(keys->moveToNextElement());
    IMHashMap empty;
    empty.construct();
    EXPECT_FALSE(std::unique_ptr<IMHashMapEnumerator>(empty.keys())->moveToNextElement());
}

TEST(Collections, VectorAndEmoticonList)
{
    IMVector vector;
    IMInteger one(1);
    vector.put(&one);
    Qel::Base::Object* element = &one;
    EXPECT_NE(E_SUCCESS, vector.getAt(vector.size(), element));
    EXPECT_EQ(nullptr, element);
    EXPECT_EQ(E_SUCCESS, vector.getAt(0, element));
    EXPECT_EQ(&one, element);
    vector.RemoveAll(false);

    IMArrayList list;
    list.Construct(60);
    String code(":)");
    EmotIconImage image;
    list.Add(code, image);
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(":)", list.GetKey(0)->ToUtf8());
    EXPECT_EQ(nullptr, list.GetValue(-1));
    EXPECT_EQ(nullptr, list.GetKey(1));
}

TEST(BlockingQueueTest, OrderAndCapacity)
{
    int a = 1, b = 2, c = 3;
    unsigned long r = 1;
    BlockingQueue fifo;
    fifo.put(&a, &r);
    fifo.put(&b, &r);
    EXPECT_EQ(&a, fifo.take(&r));
    EXPECT_EQ(&b, fifo.take(&r));
    fifo.put(&a, &r);
    fifo.putAtHead(&b, &r);
    EXPECT_EQ(&b, fifo.take(&r));
    EXPECT_EQ(&a, fifo.take(&r));

    BlockingQueue full(10);
    int items[10];
    for (int& item : items) {
        full.put(&item, &r);
        EXPECT_EQ(0u, r);
    }
    full.put(&c, &r);
    EXPECT_EQ(IM_FAILURE, r);
    EXPECT_EQ(10, full.size());
    EXPECT_EQ(&items[0], full.take(&r));

    BlockingQueue empty;
    EXPECT_EQ(nullptr, empty.take(0, &r));
}

TEST(BlockingQueueTest, WaitingConsumersAreServedOneAtATime)
{
    BlockingQueue queue;
    std::mutex mutex;
    std::condition_variable changed;
    int got = 0;
    std::vector<void*> taken;
    auto consumer = [&] {
        void* item = queue.take(nullptr);
        std::lock_guard<std::mutex> lock(mutex);
        taken.push_back(item);
        ++got;
        changed.notify_all();
    };
    std::thread first(consumer), second(consumer);
    int a = 1, b = 2;
    unsigned long r = 0;
    queue.put(&a, &r);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return got == 1; }));
        EXPECT_EQ(&a, taken[0]);
    }
    queue.put(&b, &r);
    first.join();
    second.join();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ(&b, taken[1]);
}

// A taker that waits once is woken by the insert into the empty queue and
// gets that item; without a wait it gets none.
TEST(BlockingQueueTest, WaitOnceEndsWithTheNextInsert)
{
    BlockingQueue queue;
    int a = 1;
    unsigned long r = 1;
    EXPECT_EQ(nullptr, queue.take(0, &r));
    EXPECT_EQ(0u, r);
    void* got = nullptr;
    unsigned long taken = 1;
    std::thread taker([&] { got = queue.take(1, &taken); });
    // The taker may not be waiting yet; the item is there for it either way.
    queue.put(&a, &r);
    taker.join();
    EXPECT_EQ(&a, got);
    EXPECT_EQ(0u, taken);
    EXPECT_TRUE(queue.empty());
}

// The monitor's own timer ends the waits of every waiter and its thread.
TEST(IMMonitorTest, TimerWakesEveryWaiterAndEndsItsThread)
{
    IMMonitor monitor;
    EXPECT_EQ(IM_FAILURE, monitor.cancelTimer());   // no timer thread yet
    EXPECT_EQ(IM_FAILURE, monitor.Construct(-1));
    ASSERT_EQ(0u, monitor.Construct(20));
    EXPECT_EQ(IM_FAILURE, monitor.Construct(20));   // once only
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            monitor.Enter();
            while (!monitor.HasTimerExpired()) monitor.Wait();
            monitor.Exit();
            ++woken;
        });
    }
    ASSERT_EQ(E_SUCCESS, monitor.Start());
    for (auto& t : waiters) t.join();
    EXPECT_EQ(3, woken.load());
    EXPECT_EQ(E_SUCCESS, monitor.Join());   // the thread stopped by itself
}

TEST(IMMonitorTest, CancelledTimerLeavesWaitsToNotify)
{
    IMMonitor monitor;
    ASSERT_EQ(0u, monitor.Construct(10 * 60 * 1000));
    ASSERT_EQ(E_SUCCESS, monitor.Start());
    EXPECT_EQ(0u, monitor.cancelTimer());
    EXPECT_EQ(E_SUCCESS, monitor.Stop());
    EXPECT_EQ(E_SUCCESS, monitor.Join());
    EXPECT_FALSE(monitor.HasTimerExpired());
}
