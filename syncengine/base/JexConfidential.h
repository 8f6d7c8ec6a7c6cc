#pragma once
// Masking of personal data before it is logged: each function returns a
// copy of its argument with most characters replaced by "*". Masking is off
// (values are returned clear) only when the debug settings file configured
// the "confidential" category; asking for a logger of that name in code does
// not switch it off. Pure functions of the argument and of that setting;
// the engine's thread.

#include "JexString.h"

// Called when the debug settings are read: true only for an explicit
// "confidential" entry.
void JexsetConfidentialLoggingConfigured(bool configured);
bool JexisConfidentialLoggingConfigured();

JexString JexgetConfidentialEmailSubject(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialAppointmentSummary(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialTaskSummary(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialTaskBody(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialSMSBody(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialURLBody(const JexString& text, uint32_t head, uint32_t tail);
JexString JexgetConfidentialEmailBody(const JexString& text);
JexString JexgetConfidentialAppointmentBody(const JexString& text);
JexString JexgetConfidentialContactPhoneNumber(const JexString& text);
JexString JexgetConfidentialAttachmentName(const JexString& text);
JexString JexgetConfidentialEmailAddress(const JexString& text);
JexString JexgetConfidentialContactName(const JexString& text, uint32_t keep);
// Masked from 12 characters on (shorter values are masked whole); CR and LF
// are always written as \r and \n.
JexString JexgetConfidentialSettingsString(const JexString& text);

// In each separator-delimited piece, the characters from index keep on are
// replaced; changes text in place and returns it.
JexString& JexreplaceSubstringEndings(JexString& text, uint32_t keep, char16_t separator, char16_t replacement);
