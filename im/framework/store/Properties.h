#pragma once
// The one settings record: credentials, sign-in and alert preferences, the
// last status text, the service token and the exit marker.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class Properties : public Qel::Base::Object {
public:
    ~Properties() override = default;
    virtual Qel::Base::String& GetUserName() = 0;
    virtual void SetUserName(const Qel::Base::String& value) = 0;
    virtual Qel::Base::String& GetPassword() = 0;
    virtual void SetPassword(const Qel::Base::String& value) = 0;
    virtual bool GetIsInvisible() = 0;
    virtual void SetIsInvisible(bool value) = 0;
    virtual bool GetAutoSignIn() = 0;
    virtual void SetAutoSignIn(bool value) = 0;
    virtual bool GetSavePassword() = 0;
    virtual void SetSavePassword(bool value) = 0;
    virtual bool GetShowOfflineContactsOrPics() = 0;
    virtual void SetShowOfflineContactsOrPics(bool value) = 0;
    virtual Qel::Base::String& GetAlertSettings() = 0;
    virtual void SetAlertSettings(const Qel::Base::String& value) = 0;
    virtual Qel::Base::String& GetLastStatusMessage() = 0;
    virtual void SetLastStatusMessage(const Qel::Base::String& value) = 0;
    virtual void SetToken(const Qel::Base::String& value) = 0;
    virtual Qel::Base::String GetToken() = 0;
    virtual bool GetIsPushEnabled() = 0;
    virtual void SetIsPushEnabled(bool value) = 0;
    virtual int GetIsAppExited() = 0;
    virtual void SetIsAppExited(int value) = 0;
    virtual bool IsResetRequired() = 0;
    virtual void SetResetRequired(bool value) = 0;
    virtual bool IsMyProfileExpanded() = 0;
    virtual void SetMyProfileExpanded(bool value) = 0;
    virtual bool IsAvailableState() = 0;
    virtual void SetAvailableState(bool value) = 0;
};

class PropertiesImpl : public Properties {
public:
    Qel::Base::String& GetUserName() override { return userName_; }
    void SetUserName(const Qel::Base::String& value) override { userName_ = value; }
    Qel::Base::String& GetPassword() override { return password_; }
    void SetPassword(const Qel::Base::String& value) override { password_ = value; }
    bool GetIsInvisible() override { return isInvisible_; }
    void SetIsInvisible(bool value) override { isInvisible_ = value; }
    bool GetAutoSignIn() override { return autoSignIn_; }
    void SetAutoSignIn(bool value) override { autoSignIn_ = value; }
    bool GetSavePassword() override { return savePassword_; }
    void SetSavePassword(bool value) override { savePassword_ = value; }
    bool GetShowOfflineContactsOrPics() override { return showOffline_; }
    void SetShowOfflineContactsOrPics(bool value) override { showOffline_ = value; }
    Qel::Base::String& GetAlertSettings() override { return alertSettings_; }
    void SetAlertSettings(const Qel::Base::String& value) override { alertSettings_ = value; }
    Qel::Base::String& GetLastStatusMessage() override { return lastStatusMessage_; }
    void SetLastStatusMessage(const Qel::Base::String& value) override { lastStatusMessage_ = value; }
    void SetToken(const Qel::Base::String& value) override { token_ = value; }
    Qel::Base::String GetToken() override { return token_; }
    bool GetIsPushEnabled() override { return isPushEnabled_; }
    void SetIsPushEnabled(bool value) override { isPushEnabled_ = value; }
    int GetIsAppExited() override { return isAppExited_; }
    void SetIsAppExited(int value) override { isAppExited_ = value; }
    bool IsResetRequired() override { return resetRequired_; }
    void SetResetRequired(bool value) override { resetRequired_ = value; }
    bool IsMyProfileExpanded() override { return myProfileExpanded_; }
    void SetMyProfileExpanded(bool value) override { myProfileExpanded_ = value; }
    bool IsAvailableState() override { return availableState_; }
    void SetAvailableState(bool value) override { availableState_ = value; }

private:
    Qel::Base::String userName_;
    Qel::Base::String password_;
    Qel::Base::String alertSettings_ = Qel::Base::String("melody");
    Qel::Base::String lastStatusMessage_;
    bool autoSignIn_ = false;
    bool isInvisible_ = false;
    bool savePassword_ = false;
    bool showOffline_ = true;
    bool isPushEnabled_ = false;
    bool resetRequired_ = false;
    bool myProfileExpanded_ = true;
    int isAppExited_ = 0;
    Qel::Base::String token_;
    bool availableState_ = true;
};
