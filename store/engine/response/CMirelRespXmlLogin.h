#pragma once
// The answer to login and to checkDuplication: the account's ids, birth date,
// age, name-authentication, smart-recommendation, gender and push-service
// state. The password field is stored as the server sent it and must never be
// logged. Filled by the decoder on the main thread; the sign-in paths keep
// copies.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlLogin : public CMirelRespXmlBase {
public:
    CMirelRespXmlLogin() = default;
    CMirelRespXmlLogin(const CMirelRespXmlLogin& other) = default;
    ~CMirelRespXmlLogin() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUserId(const MIString& v) { userId_ = v; }
    void SetCardInfo(bool v) { cardInfo_ = v; }
    void SetEmailId(const MIString& v) { emailId_ = v; }
    void SetPassword(const MIString& v) { password_ = v; }
    void SetBirthYear(const MIString& v) { birthYear_ = v; }
    void SetBirthMonth(const MIString& v) { birthMonth_ = v; }
    void SetBirthDay(const MIString& v) { birthDay_ = v; }
    void SetRealAge(int v) { realAge_ = v; }
    void SetNameAuthYn(int v) { nameAuthYn_ = v != 0; }
    void SetSmartClsf(bool v) { smartClsf_ = v; }
    void SetGender(int v) { gender_ = v; }
    void SetIranDebitUrl(MIString v) { iranDebitUrl_ = v; }
    void SetPushSvcYn(int v) { pushSvcYn_ = v; }

    MIString GetUserId() const { return userId_; }
    bool GetCardInfo() const { return cardInfo_; }
    MIString GetEmailId() const { return emailId_; }
    MIString GetPassword() const { return password_; }
    MIString GetBirthYear() const { return birthYear_; }
    MIString GetBirthMonth() const { return birthMonth_; }
    MIString GetBirthDay() const { return birthDay_; }
    int GetRealAge() const { return realAge_; }
    bool GetNameAuthYn() const { return nameAuthYn_; }
    bool GetSmartClsf() const { return smartClsf_; }
    int GetGender() const { return gender_; }
    MIString GetIranDebitUrl() const { return iranDebitUrl_; }
    int GetPushSvcYn() const { return pushSvcYn_; }

private:
    MIString userId_;
    bool cardInfo_ = false;
    MIString emailId_;
    MIString password_;
    MIString birthYear_;
    MIString birthMonth_;
    MIString birthDay_;
    int realAge_ = 0;
    bool nameAuthYn_ = false;
    bool smartClsf_ = false;
    int gender_ = 2;
    MIString iranDebitUrl_;
    int pushSvcYn_ = 2;
};
