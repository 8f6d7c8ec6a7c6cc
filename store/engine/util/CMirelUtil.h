#pragma once
// The store client's process-wide utility object. It owns the settings
// object and, when the debug level is 3 or more at start-up, the file log;
// it hands out the transaction ids that key every store request, prepares
// the application's folders, starts the download agent, parses push data
// and posts application user events.
//
// Created by the application class first thing in OnAppInitializing
// (GetInstance) and deleted in OnAppTerminating (RemoveInstance). Used on
// the main thread; the engine's network thread also calls GetInstance(),
// LogManager() and file logging, which the log manager serialises itself.

#include <cstdarg>
#include <memory>

#include "MirelTypes.h"

#include "Qel/Base/Object.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { class ByteBuffer; } }
namespace Qel { namespace Base { namespace Collection { class HashMap; class IList; } } }

class CMirelConfiguration;
class CMirelLogManager;
class CMirelUserEventObserver;

class CMirelUtil : public Qel::Base::Object {
public:
    // The platform application id of the download agent.
    static const char* const DRAVIK_APP_ID;   // "t9vx3hn6pa"

    // Created and constructed on first use; null when construction fails
    // (the next call tries again).
    static CMirelUtil* GetInstance();
    static void RemoveInstance();

    ~CMirelUtil() override;
    CMirelUtil(const CMirelUtil&) = delete;
    CMirelUtil& operator=(const CMirelUtil&) = delete;

    CMirelConfiguration* Config() const { return config_.get(); }
    CMirelLogManager* LogManager() const { return logManager_.get(); }

    // 1, 2, 3 ... per run.
    int GenerateUniqueTransactionId();

    static bool IsApplicationRunning(MIString& appId);
    // Key/value pairs of push data "{k=v&k2=v2}" (the enclosing characters
    // are dropped whatever they are); a new map of new Strings, or null.
    static Qel::Base::Collection::HashMap* GetParsedPushAppData(MIString& data);
    MIResult GetDeviceId(MIString& out);

    // A dotted version A.B.C as a number that orders versions part by part:
    // A * 10000 + B + C / 10000 (B at most 3 digits, C at most 4).
    MIResult ConvertVersionStringToDouble(const MIString& version, double& out);
    // Compares dotted versions part by part as numbers (missing parts are 0):
    // negative, 0 or positive. Parts that are not numbers compare as 0.
    static int CompareVersions(const MIString& left, const MIString& right);

    Qel::Base::ByteBuffer* StringToByteBufferN(MIString& text);
    bool ReplaceDirectoryName(MIString& path, MIString& folder, MIString& out);
    bool CheckAndCreateDirectory(MIString& path);
    // Creates (or empties) the file readable and writable by the owner only,
    // before a byte is written, for files that carry account or payment data.
    static MIResult CreateOwnerOnlyFile(const MIString& path);

    void SubscribeEventObserver(CMirelUserEventObserver* observer);
    MIResult SendUserEvent(Qel::Base::RequestId id, const Qel::Base::Collection::IList* args);
    MIResult StartDravik();
    MIResult EstabilishMirelEnvironment();
    // Prints a received reply document line by line (debug level 2 or more),
    // with the values of secret-bearing names masked.
    void DbgPrintMultiLineByteText(const byte* text);

    // Country and language lookups (country and language tables).
    static MIString GetMccToCountryCode();
    static MIString GetMccToLanguageCode_ISO639_2();
    MIResult GetDeviceLanguage_ISO639_1AlphaCode(MIString& out);

    // The file-log half of MIREL_LOG: writes through the log manager when
    // the instance exists and file logging is on; never creates the instance.
    static void WriteFileLog(const char* function, int line, const char* format, ...);

private:
    CMirelUtil();
    MIResult Construct();

    std::unique_ptr<CMirelConfiguration> config_;
    int lastTransactionId_ = 0;
    std::unique_ptr<CMirelLogManager> logManager_;
};
