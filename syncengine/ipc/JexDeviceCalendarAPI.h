#pragma once
// The calendar functions of the engine's device API. The first argument is
// always the account's calendar service; they work on its calendar
// database, looked up afresh on every call. Every function on appointments
// that takes a folder also exists without it (a null folder: what that
// means is the database's business). Identifiers handed out through
// out-parameters carry one reference for the caller; lists own theirs.
// Meeting mails: when an appointment with attendees is made, changed or
// removed, or the user answers a meeting request, the other participants
// are told by an ordinary mail that carries the appointment as meeting data
// and goes to the account's outbox. Logs to "qxapi.calendar". Main thread
// only.

#include <cstdint>

#include "JexAppointment.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexClientService.h"
#include "JexMail.h"
#include "JexMeetingParticipant.h"
#include "JexObjectList.h"
#include "JexObjectTestCondition.h"
#include "JexResult.h"
#include "JexSyncItemIdentifierList.h"

class JexSyncFolderIdentifier;
class JexSyncItemIdentifier;

// Which mails follow a change of a meeting.
enum JexMeetingNoticeRecipientType : uint8_t {
  JEX_MEETING_NOTICE_NONE = 0,
  JEX_MEETING_NOTICE_ORGANIZER = 1,
  // Invitations to added attendees, cancellations to removed ones.
  JEX_MEETING_NOTICE_CHANGED_ATTENDEES = 2,
  // As 2, and an update to the attendees that stayed.
  JEX_MEETING_NOTICE_ALL_ATTENDEES = 3,
};

// The stored organizer, else the first attendee of role 0, else the account
// itself as organizer.
JexMeetingParticipant JexCalendarGetMeetingOrganizer(JexClientService* service, const JexAppointment& appointment);
// The organizer's address equals the account's (letter case counts); two
// absent addresses count as equal.
bool JexCalendarIsMeetingOrganizer(JexClientService* service, const JexAppointment& appointment);
// Participants matched by address ignoring case; kept holds the new list's
// records.
void JexCalendarDiffAttendees(const JexObjectList& oldList, const JexObjectList& newList, JexObjectList& added,
                              JexObjectList& removed, JexObjectList& kept);
// Adds the attendees (role 0 only when asked) that are not yet recipients as
// To recipients.
void JexCalendarAddRecipientsFromAppointment(const JexAppointment& appointment, JexMail& mail, bool includeRoleZero);
// 91 bytes: the global object class id, no instance date, "jex:pam" and 64
// random bytes.
JexBlob JexCalendarGenerateMAPIGlobalId();
// Both copy the template (never changed; null for an empty mail); 0 without
// a recipient, "Unsupported" without the account's mail service.
JexResult JexCalendarSendMeetingInvitation(JexClientService* service, const JexAppointment& appointment,
                                           const JexMail& mailTemplate);
JexResult JexCalendarSendMeetingUpdateNotice(JexClientService* service, const JexAppointment& appointment,
                                             const JexMail& mailTemplate);
// Sends the mails that follow an update of a meeting; mail failures are
// only logged. "Out of memory" for a meeting without a new appointment.
JexResult JexGenerateCalendarMeetingResponse(JexClientService* service, JexAppointment oldAppointment,
                                             JexAppointment newAppointment, JexMeetingNoticeRecipientType recipients,
                                             const JexMail& mailTemplate);

// Calendar settings of the account (content 257): whether a folder (context:
// its server sync id) is synchronised, and the folder sync mode (0 the
// default folder only, 1 the default and the marked ones, 2 all).
constexpr uint32_t JEX_CALENDAR_SETTING_SYNC_FOLDER = 5;
constexpr uint32_t JEX_CALENDAR_SETTING_SYNC_MODE = 6;

// Triggers: the service's reload task (800, a full refresh from the server)
// and its request for updates; both answer the task id (2: not started).
uint32_t JexCalendarReload(JexClientService* service);
uint32_t JexCalendarGetUpdates(JexClientService* service);

// Folders. Without a database: an empty list, "Not found" for the changes,
// a folder with a null record for the read.
JexSyncItemIdentifierList JexCalendarGetFolderList(JexClientService* service, JexSyncFolderIdentifier* parent);
// The new identifier is handed out only on a plain success.
JexResult JexCalendarAddFolder(JexClientService* service, const JexCalendarFolder& folder,
                               JexSyncFolderIdentifier* parent, JexSyncFolderIdentifier** newId);
JexCalendarFolder JexCalendarGetFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
JexResult JexCalendarUpdateFolder(JexClientService* service, JexSyncFolderIdentifier* folder,
                                  const JexCalendarFolder& update);
JexResult JexCalendarDeleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder);
// The default calendar folder (one reference for the caller), or null.
JexSyncFolderIdentifier* JexCalendarGetDefaultFolderIdentifier(JexClientService* service);
// 0 when the setting holds no value.
uint32_t JexCalendarGetFolderSyncMode(JexClientService* service);
// By the sync mode: 0 only the default folder, 2 every folder, otherwise
// the folder's own mark ("Not found" when the sync map does not know it).
JexResult JexCalendarGetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool& flag);
// Marks the folder and sends the mark to the server.
JexResult JexCalendarSetFolderSyncFlag(JexClientService* service, JexSyncFolderIdentifier* folder, bool flag);

// Queries over the stored records (a series counts once, by its stored
// times). The condition chain may be null (all appointments).
JexSyncItemIdentifierList JexCalendarGetAppointmentList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        unsigned long sortKey, bool ascending,
                                                        JexCondition* conditions);
JexSyncItemIdentifierList JexCalendarGetAppointmentList(JexClientService* service, unsigned long sortKey,
                                                        bool ascending, JexCondition* conditions);
// The appointments overlapping the local calendar day of the date, latest
// start first.
JexSyncItemIdentifierList JexCalendarGetAppointmentsByDate(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                           JexDateTime localDate);
JexSyncItemIdentifierList JexCalendarGetAppointmentsByDate(JexClientService* service, JexDateTime localDate);
// Exact summary and the start to the second.
JexSyncItemIdentifierList JexCalendarGetAppointmentsBySummaryAndStartTime(JexClientService* service,
                                                                          JexSyncFolderIdentifier* folder,
                                                                          JexString summary, JexDateTime start);
JexSyncItemIdentifierList JexCalendarGetAppointmentsBySummaryAndStartTime(JexClientService* service,
                                                                          JexString summary, JexDateTime start);
// The first match; "Not found" without one, "Failed" without a database.
JexResult JexCalendarGetAppointmentBySummaryAndStartTime(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                         JexString summary, JexDateTime start,
                                                         JexSyncItemIdentifier** id);
JexResult JexCalendarGetAppointmentBySummaryAndStartTime(JexClientService* service, JexString summary,
                                                         JexDateTime start, JexSyncItemIdentifier** id);

// Reads. A field mask is a map whose keys name the wanted fields (null:
// all). cal_hasConflict, when asked for (or with a null mask), is computed:
// whether anything else overlaps the appointment.
JexAppointment JexCalendarGetAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                         JexSyncFolderIdentifier* folder, const JexObject& mask);
JexAppointment JexCalendarGetAppointment(JexClientService* service, JexSyncItemIdentifier* id, const JexObject& mask);
// The occurrence of a stored series at the recurrence date; null for an
// appointment that is not recurring.
JexAppointment JexCalendarGetAppointmentOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                                   JexSyncFolderIdentifier* folder,
                                                   const JexDateTime& recurrenceDate, const JexObject& mask);
JexAppointment JexCalendarGetAppointmentOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                                   const JexDateTime& recurrenceDate, const JexObject& mask);
// The appointments and occurrences of [from, to) in start order (an
// occurrence after a single appointment of the same start), at most
// maxOccurrencesPerSeries of one series; summaries is replaced by the
// records, entry i belonging to identifier i (a series' identifier for each
// of its occurrences). A single appointment that cannot be read stays as a
// null record.
JexSyncItemIdentifierList JexCalendarGetAppointmentSummaries(JexClientService* service,
                                                             JexSyncFolderIdentifier* folder,
                                                             const JexDateTime& from, const JexDateTime& to,
                                                             JexObjectList& summaries, const JexObject& mask,
                                                             unsigned long maxOccurrencesPerSeries);
JexSyncItemIdentifierList JexCalendarGetAppointmentSummaries(JexClientService* service, const JexDateTime& from,
                                                             const JexDateTime& to, JexObjectList& summaries,
                                                             const JexObject& mask,
                                                             unsigned long maxOccurrencesPerSeries);

// Changes. Each write goes to the database, whose data store turns it into
// a change for the server; meeting mails follow only a successful write.
// A meeting (an appointment with attendees) made here gets the account as
// organizer, status 2 and a global identifier when it has none.
JexResult JexCalendarCreateAppointment(JexClientService* service, JexSyncFolderIdentifier* folder,
                                       const JexAppointment& appointment, JexSyncItemIdentifier** newId,
                                       bool sendInvitations, const JexMail& mailTemplate);
JexResult JexCalendarCreateAppointment(JexClientService* service, const JexAppointment& appointment,
                                       JexSyncItemIdentifier** newId, bool sendInvitations,
                                       const JexMail& mailTemplate);
// A received meeting request: written without a change for the server and
// reported to the content handler as the server's own item.
JexResult JexCalendarCreateAppointmentFromMeetingNotice(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        const JexAppointment& appointment,
                                                        JexSyncItemIdentifier** newId);
JexResult JexCalendarCreateAppointmentFromMeetingNotice(JexClientService* service, const JexAppointment& appointment,
                                                        JexSyncItemIdentifier** newId);
JexResult JexCalendarUpdateAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexSyncFolderIdentifier* folder, const JexAppointment& appointment,
                                       JexSyncItemIdentifier** newId, JexMeetingNoticeRecipientType recipients,
                                       const JexMail& mailTemplate);
JexResult JexCalendarUpdateAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       const JexAppointment& appointment, JexSyncItemIdentifier** newId,
                                       JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate);
JexResult JexCalendarDeleteAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexSyncFolderIdentifier* folder, JexMeetingNoticeRecipientType recipients,
                                       const JexMail& mailTemplate);
JexResult JexCalendarDeleteAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate);
// Occurrences and exceptions live inside the series, which is written back
// as a whole.
JexResult JexCalendarDeleteOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                      JexSyncFolderIdentifier* folder, const JexDateTime& occurrence,
                                      JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate);
JexResult JexCalendarDeleteOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                      const JexDateTime& occurrence, JexMeetingNoticeRecipientType recipients,
                                      const JexMail& mailTemplate);
JexResult JexCalendarAddException(JexClientService* service, JexSyncItemIdentifier* id,
                                  JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate,
                                  const JexAppointment& changes, JexMeetingNoticeRecipientType recipients,
                                  const JexMail& mailTemplate);
JexResult JexCalendarAddException(JexClientService* service, JexSyncItemIdentifier* id,
                                  const JexDateTime& recurrenceDate, const JexAppointment& changes,
                                  JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate);
JexResult JexCalendarUpdateException(JexClientService* service, JexSyncItemIdentifier* id,
                                     JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate,
                                     const JexAppointment& exception, JexMeetingNoticeRecipientType recipients,
                                     const JexMail& mailTemplate);
JexResult JexCalendarUpdateException(JexClientService* service, JexSyncItemIdentifier* id,
                                     const JexDateTime& recurrenceDate, const JexAppointment& exception,
                                     JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate);
JexResult JexCalendarDeleteException(JexClientService* service, JexSyncItemIdentifier* id,
                                     JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate);
JexResult JexCalendarDeleteException(JexClientService* service, JexSyncItemIdentifier* id,
                                     const JexDateTime& recurrenceDate);
// Deletes every appointment of the folder; "Partial success" when one
// deletion failed.
JexResult JexCalendarClearAppointments(JexClientService* service, JexSyncFolderIdentifier* folder);
JexResult JexCalendarClearAppointments(JexClientService* service);
