/*
 * Merges a server update into a stored record, in two independent helpers. The first splices a
 * body piece into the stored text or replaces the text outright, and keeps the partial-data
 * information in step with it. The second swaps or adds attachments. Both change the record in
 * place and only read the update.
 */
#include "JexPartialData.h"

#include "JexLogger.h"
#include "JexString.h"

void JexApplyBodyUpdate(JexIntArrayMap& record, const JexIntArrayMap& update, int32_t bodyKey, int32_t infoKey,
                        const char* loggerName, const char* pieceMessage) {
  JexPartialSyncDataInfo info(update.get(infoKey));
  JexString current(record.get(bodyKey));
  // A stored null body still counts as present and is spliced into as text of length 0.
  if (!info.isNull() && record.containsKey(bodyKey)) {
    JexLogger* logger = JexLogger::getLogger(loggerName);
    logger->info("%s", pieceMessage);
    JexString piece(update.get(bodyKey));
    uint32_t length = current.isNull() ? 0 : current.getLength();
    uint32_t start = static_cast<uint32_t>(info.getStartPosition()) >> 1;
    // Text from the start on is dropped, even beyond the piece's end. With "Hello" stored, a start
    // of 4 bytes keeps "He" before the piece; a start of 14 bytes, 7 characters, keeps all five
    // and adds two spaces.
    JexString merged = start < length ? current.substring(0, start) : length ? current.substring(0, length) : JexString(u"");
    if (start > length) {
      logger->warning("Found hole in partial message body data update, filling with spaces");
      for (uint32_t i = length; i < start; ++i) merged.append(u' ');
    }
    if (!piece.isNull()) merged.append(piece);
    record.put(bodyKey, merged);
    if (merged.getLength() == (static_cast<uint32_t>(info.getFullSize()) >> 1)) {
      record.remove(infoKey);
    } else {
      // The start described the piece just merged, so only the full size is kept, marking the body
      // as incomplete.
      JexPartialSyncDataInfo remaining;
      remaining.setFullSize(info.getFullSize());
      record.put(infoKey, remaining);
    }
    return;
  }
  record.put(bodyKey, update.get(bodyKey));
  if (!info.isNull())
    record.put(infoKey, info);
  else
    record.remove(infoKey);
}

void JexMergeAttachments(JexSyncItemData& record, const JexSyncItemData& update) {
  JexObjectList attachments = update.getAttachmentList();
  for (uint32_t i = 0; !attachments.isNull() && i < attachments.getSize(); ++i) {
    JexSyncAttachment attachment(attachments.getAt(i));
    if (attachment.isNull()) continue;
    if (attachment.hasDataInfo() && attachment.getDataInfo().hasFullSize() && attachment.hasFileName()) {
      unsigned long size = static_cast<uint32_t>(attachment.getDataInfo().getFullSize());
      JexSyncAttachment stored = record.getAttachment(attachment.getFileName(), size, nullptr);
      // Removal must come before the add below, or the new attachment would sit beside the old one
      // with the same name and size.
      if (!stored.isNull() && stored.getSize() > 0) record.removeAttachment(attachment.getFileName(), size);
    }
    record.addAttachment(attachment);
  }
}
