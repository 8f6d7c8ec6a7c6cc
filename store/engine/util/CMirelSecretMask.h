#pragma once
// Masks the values of secret-bearing names (passwords, card numbers and
// codes, national identity numbers) before a document or a name/value pair
// reaches a log. The engine and the reply decoder call it wherever they
// print reply documents or their fields; CMirelUtil::DbgPrintMultiLineByteText
// applies it to every document it prints. Stateless, any thread.

#include <string>

#include "MirelTypes.h"

class CMirelSecretMask {
public:
    // What a masked value is replaced by.
    static const char* const MASK;   // "****"

    // True for "password", "cardPassword", "cashPW", "cvc", "authNID",
    // card numbers and the like (compared without regard to case); every
    // name containing "password" counts.
    static bool IsSecretName(const std::string& name);
    static bool IsSecretName(const MIString& name);

    // The value itself, or MASK when name is secret-bearing.
    static MIString MaskValue(const MIString& name, const MIString& value);

    // The XML text with the text content of every element and the value of
    // every attribute whose name is secret-bearing replaced by MASK. Works
    // on partial or malformed text too; nothing else changes.
    static std::string MaskXmlText(const std::string& xml);
};
