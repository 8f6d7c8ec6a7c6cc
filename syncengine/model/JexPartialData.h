#pragma once
// What the mail and voicemail records share when a server update is
// applied: a body that arrives in pieces, and attachments matched by file
// name and full size.

#include <cstdint>

#include "JexSyncItem.h"

// Applies the update's body under bodyKey with its information under
// infoKey. With information in the update and a body here, the update holds
// a piece: its start and the full size count bytes of UTF-16 text (halved
// here), a gap is filled with spaces, and the information is dropped once
// the body is whole or else keeps only the full size. Otherwise the update's
// body and information replace the stored ones. Messages go to the logger.
void JexApplyBodyUpdate(JexIntArrayMap& record, const JexIntArrayMap& update, int32_t bodyKey, int32_t infoKey,
                        const char* loggerName, const char* pieceMessage);

// Adds each attachment of the update; one with a full size and a file name
// first replaces the stored attachment of that name and size.
void JexMergeAttachments(JexSyncItemData& record, const JexSyncItemData& update);
