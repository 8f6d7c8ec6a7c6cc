// The fan-out of native record changes and the one-shot clear listener.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexDwmRecordEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Social/Contact.h"

namespace {
// Checks that the listener manager passes each native record event to its listeners in order and
// frees the lists that came with it, and that the one-shot clear listener reports once and then
// deletes itself. The recorders write into one shared log, so a single comparison covers both what
// was heard and the order across listeners. Elements that count their own deletion show whether
// the lists were freed along with their contents.
class Recorder : public JexDwmRecordEventListener {
 public:
  explicit Recorder(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
  void onRecordAdded(long long id, Qel::Social::Record&, Qel::Social::Calendarbook*) override {
    m_log.push_back(m_name + " added " + std::to_string(id));
  }
  void onRecordRemoved(long long id, Qel::Social::Record&, Qel::Social::Calendarbook*) override {
    m_log.push_back(m_name + " removed " + std::to_string(id));
  }
  void onRecordUpdated(long long id, Qel::Social::Record&, Qel::Base::Collection::IList* a,
                       Qel::Base::Collection::IList* b, Qel::Social::Calendarbook*) override {
    // The suffix appears only if both lists reach the listener, so the log also proves that they
    // are still passed on at the time of the call.
    m_log.push_back(m_name + " updated " + std::to_string(id) + (a && b ? " lists" : ""));
  }
  void onVolumeChanged() override { m_log.push_back(m_name + " volume"); }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class Notifier : public JexDwmRecordsClearedNotifier {
 public:
  void notifyAllRecordsCleared(unsigned char accountId, unsigned short contentId) override {
    // The unsigned char is promoted to int here, so account 5 is written as the digit 5 and not as
    // a control character.
    heard.push_back(std::to_string(accountId) + "/" + std::to_string(contentId));
  }
  std::vector<std::string> heard;
};

// A list holding one element that counts its deletion.
struct Counted : Qel::Base::Object {
  explicit Counted(int& deleted) : m_deleted(deleted) {}
  ~Counted() override { ++m_deleted; }
  int& m_deleted;
};
// Returns a list that the receiver must free together with its element; the test keeps no pointer
// to it.
Qel::Base::Collection::IList* listWith(int& deleted) {
  auto* list = new Qel::Base::Collection::ArrayList();
  list->Construct();
  list->Add(new Counted(deleted));
  return list;
}
}  // namespace

TEST(JexDwmRecordEventListenerManager, FansOutEveryEventAndFreesTheLists) {
  std::vector<std::string> log;
  Recorder first(log, "first"), second(log, "second");
  JexDwmRecordEventListenerManager manager;
  manager.addListener(&first);
  manager.addListener(&second);
  manager.addListener(&first);  // twice: hears everything twice
  Qel::Social::Contact record;
  int deleted = 0;
  manager.OnRecordChangedN(Qel::Social::RECORD_ADDED, Qel::Social::RECORD_TYPE_CONTACT, record, listWith(deleted),
                           listWith(deleted));
  manager.OnRecordChangedN(Qel::Social::RECORD_UPDATED, Qel::Social::RECORD_TYPE_EVENT, record, listWith(deleted),
                           listWith(deleted));
  // An event value that leads to no listener call: the log has no entry for it, yet its two lists
  // must still be freed.
  manager.OnRecordChangedN(static_cast<Qel::Social::RecordEventType>(3), Qel::Social::RECORD_TYPE_CONTACT, record,
                           listWith(deleted), listWith(deleted));
  manager.OnRecordChangedN(Qel::Social::RECORD_REMOVED, Qel::Social::RECORD_TYPE_CATEGORY, record, nullptr, nullptr);
  manager.OnVolumeChanged();
  // Three calls brought two lists of one element each, 3 * 2 = 6; the removal brought null lists
  // and adds nothing.
  EXPECT_EQ(deleted, 6);
  EXPECT_EQ(log, (std::vector<std::string>{"first added -1", "second added -1", "first added -1",
                                           "first updated -1 lists", "second updated -1 lists",
                                           "first updated -1 lists", "first removed -1", "second removed -1",
                                           "first removed -1", "first volume", "second volume", "first volume"}));
  // One removal drops both registrations of the same listener, so of three entries only the second
  // recorder is left.
  manager.removeListener(&first);
  EXPECT_EQ(manager.getListenerCount(), 1u);
  log.clear();
  manager.OnVolumeChanged();
  EXPECT_EQ(log, std::vector<std::string>{"second volume"});
}

TEST(JexDwmRecordsClearedListener, TellsItsNotifierOnceAndDeletesItself) {
  Notifier notifier;
  // The pointer is not kept, because the object is gone when this call returns. The content id
  // 0x102 is 258, too large for one byte, so the expected text also shows that it arrives uncut.
  JexDwmRecordsClearedListener::instance(5, 0x102, &notifier)->OnAllRecordsCleared(Qel::Social::RECORD_TYPE_CONTACT, 3);
  EXPECT_EQ(notifier.heard, std::vector<std::string>{"5/258"});
  // Without a notifier it only deletes itself (the sanitizer sees a leak otherwise).
  JexDwmRecordsClearedListener::instance(5, 0x102, nullptr)->OnAllRecordsCleared(Qel::Social::RECORD_TYPE_CONTACT, 0);
  EXPECT_EQ(notifier.heard.size(), 1u);
}
