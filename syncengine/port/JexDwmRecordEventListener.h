#pragma once
// Receivers of native record changes and of the end of an asynchronous
// clear. JexDwmRecordEventListener is the engine's receiver of one record
// change (the calendar books name themselves; the address book passes
// null); JexDwmRecordEventListenerManager is the platform listener that
// fans every change out to the registered receivers and frees the change
// lists; JexDwmRecordsClearedListener carries one clear's completion to its
// notifier and then deletes itself. Main thread only.

#include <cstddef>
#include <vector>

#include "Qel/Social/IRecordEventListener.h"
#include "Qel/Social/Record.h"

namespace Qel { namespace Social { class Calendarbook; } }

class JexDwmRecordEventListener {
 public:
  virtual ~JexDwmRecordEventListener() {}
  // The record and the lists are lent for the call.
  virtual void onRecordAdded(long long recordId, Qel::Social::Record& record, Qel::Social::Calendarbook* book) = 0;
  virtual void onRecordRemoved(long long recordId, Qel::Social::Record& record, Qel::Social::Calendarbook* book) = 0;
  virtual void onRecordUpdated(long long recordId, Qel::Social::Record& record, Qel::Base::Collection::IList* list1,
                               Qel::Base::Collection::IList* list2, Qel::Social::Calendarbook* book) = 0;
  virtual void onVolumeChanged() {}
};

class JexDwmRecordEventListenerManager : public Qel::Social::IRecordEventListener {
 public:
  ~JexDwmRecordEventListenerManager() override {}

  // Repeats are allowed; removeListener drops every registration.
  void addListener(JexDwmRecordEventListener* listener) { m_listeners.push_back(listener); }
  void removeListener(JexDwmRecordEventListener* listener);
  size_t getListenerCount() const { return m_listeners.size(); }

  void OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                        Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                        Qel::Base::Collection::IList* pList2) override;
  void OnVolumeChanged() const override;

  // Empties (with their elements) and deletes the change lists; null is fine.
  static void freeChangeLists(Qel::Base::Collection::IList* list1, Qel::Base::Collection::IList* list2);

 private:
  std::vector<JexDwmRecordEventListener*> m_listeners;
};

class JexDwmRecordsClearedNotifier {
 public:
  virtual ~JexDwmRecordsClearedNotifier() {}
  virtual void notifyAllRecordsCleared(unsigned char accountId, unsigned short contentId) = 0;
};

class JexDwmRecordsClearedListener : public Qel::Social::IRecordClearResultListener {
 public:
  // A new listener; it owns itself once the platform took the request (the
  // caller deletes it when the request was refused).
  static JexDwmRecordsClearedListener* instance(unsigned char accountId, unsigned short contentId,
                                                JexDwmRecordsClearedNotifier* notifier);
  ~JexDwmRecordsClearedListener() override;

  // Tells the notifier (when there is one), then deletes this listener.
  void OnAllRecordsCleared(Qel::Social::RecordType recordType, unsigned long count) override;
  // A notifier that goes away while its clears run: their completions then
  // reach nobody.
  static void forgetNotifier(JexDwmRecordsClearedNotifier* notifier);

 private:
  JexDwmRecordsClearedListener(unsigned char accountId, unsigned short contentId,
                               JexDwmRecordsClearedNotifier* notifier)
      : m_accountId(accountId), m_contentId(contentId), m_notifier(notifier) {}

  unsigned char m_accountId;
  unsigned short m_contentId;
  JexDwmRecordsClearedNotifier* m_notifier;
};
