/*
 * Checks that the user's number receives texts by sending one to it and waiting for the same text
 * to come back. Initialize must run first, because the other steps show popups it creates.
 * VerificationTimePP starts the timer and sends the text; from then on either ReceiveMessage leads
 * through Identify to StartParloPP, or OnTimerExpired reaches the limit and calls
 * VerificationFailPP. Both ends cancel the timer and hide the countdown before or after showing
 * their own popup.
 */
#include "LaunchCertification.h"

#include <cstdio>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/System/PowerManager.h"
#include "SMSController.h"
#include "VerificationCode.h"

using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
}  // namespace

LaunchCertification::LaunchCertification() { Qel::System::PowerManager::KeepCpuAwake(); }

// The timer and the listener both report to this object, so they go before its other members do.
LaunchCertification::~LaunchCertification() {
    delete timer_;
    listener_.reset();
    Qel::System::PowerManager::RestoreCpuSleep();
}

void LaunchCertification::Initialize(Qel::Ui::IActionEventListener* form) {
    form_ = form;
    verification_.reset(new MessagePopup("IDS_LAUNCH_POPUP2_TITLE",
                                         {{"IDS_LAUNCH_POPUP1_BUTTON1", ACTION_SEND}, {"IDS_COMMON_CANCEL", ACTION_CANCEL}},
                                         *form));
    countdownPopup_.reset(
        new MessagePopup("IDS_LAUNCH_POPUP2_TITLE", {{"IDS_COMMON_SK_CANCEL", ACTION_CANCEL_COUNTDOWN}}, *form));
    failure_.reset(new MessagePopup(nullptr, {{"IDS_COMMON_YES", ACTION_USE_CODE}, {"IDS_COMMON_NO", ACTION_NO_CODE}},
                                    *form));
    congratulations_.reset(
        new MessagePopup("IDS_LAUNCH_CONGRATULATIONS", {{"IDS_LAUNCH_POPUP4_BUTTON", ACTION_NAME}}, *form));
}

void LaunchCertification::VerificationPP() {
    String guide = FillIn(Text("IDS_LAUNCH_POPUP1_GUIDE"), InitConst::SELFSMSPN);
    // Only the guide with the number filled in is cut to 200 characters; the number above it and
    // the second guide text are added whole.
    if (guide.GetLength() > 200) guide.Remove(200, guide.GetLength() - 200);
    verification_->Show(InitConst::SELFSMSPN + String("\n") + guide + String(" ") + Text("IDS_LAUNCH_POPUP1_GUIDE2"));
}

void LaunchCertification::VerificationTimePP() {
    countdown_ = String("1:00");
    countdownPopup_->Show(Text("IDS_LAUNCH_POPUP2_GUIDE1") + String("\n") + countdown_);
    if (timer_ == nullptr) {
        timer_ = new Qel::Base::Runtime::Timer();
        timer_->Construct(*this);
        startTick_ = QMRSystemUtil::GetCurrentTick();
        minutes_ = 0;
        seconds_ = 60;
        // The first tick comes after half a second, when no full second has passed, so the popup
        // still shows 1:00; that tick then sets the next one for the full second.
        timer_->Start(500);
    }
    SendCertificationNumber();
}

void LaunchCertification::SendCertificationNumber() {
    // The whole text, wording and code together, is kept because Identify compares all of it. A
    // new call replaces it, so a text sent earlier no longer matches.
    sentText_ = Text("IDS_LAUNCH_SMS_CONTENT") + VerificationCode::Make();
    listener_ = std::make_unique<SMSController>();
    listener_->Init();
    // The delegate is set before sending, so that an answer finds its receiver.
    listener_->Delegate(this);
    listener_->SendSMS(sentText_);
}

// The time left is worked out from the start tick and not by counting ticks, so late ticks don't
// add up to a longer countdown. At 2130 ms the popup shows 0:58.
void LaunchCertification::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    long long now = QMRSystemUtil::GetCurrentTick();
    long long elapsed = now - startTick_;
    long long whole = elapsed / 1000;
    if (whole > 0) {
        seconds_ = whole >= 60 ? 0 : static_cast<int>(60 - whole);
        char text[16];
        std::snprintf(text, sizeof text, "%1d:%02d", minutes_, seconds_);
        countdown_ = String(text);
        countdownPopup_->SetText(Text("IDS_LAUNCH_POPUP2_GUIDE1") + String("\n") + countdown_);
    }
    // True from 60000 ms on; the popup text has already gone to 0:00, and the timer is not started
    // again.
    if (now > startTick_ + COUNTDOWN_MS - 1) {
        VerificationFailPP();
        return;
    }
    // Aims at the next full second: after 2130 ms it waits 870 ms. The result lies between 1 and
    // 1000, so it is not zero.
    timer_->Start(static_cast<int>(1000 - elapsed % 1000));
}

void LaunchCertification::ReceiveMessage(const String& sender, const String& text) {
    sender_ = sender;
    receivedText_ = text;
    Identify(text);
}

// Before anything was sent sentText_ is empty, and the length check keeps an empty text from
// matching it.
void LaunchCertification::Identify(const String& text) {
    // The whole text, case-sensitive; the sender is not compared.
    if (sentText_.GetLength() > 0 && sentText_ == text) StartParloPP();
}

void LaunchCertification::StartParloPP() {
    // Stops the countdown first, so that the failure popup can't follow the congratulations.
    if (timer_) timer_->Cancel();
    countdownPopup_->Hide();
    congratulations_->Show(Text("IDS_LAUNCH_POPUP4_GUIDE1"));
}

void LaunchCertification::VerificationFailPP() {
    listener_.reset();
    countdownPopup_->Hide();
    failure_->Show(Text("IDS_LAUNCH_CERT_FAILEDAPPROVE_1") + String(" ") + Text("IDS_LAUNCH_CERT_FAILEDAPPROVE_2"));
    if (timer_) timer_->Cancel();
}

void LaunchCertification::DeleteShowVerification() { verification_->Hide(); }

// Gives up the running attempt without opening another popup: the countdown stops and the listener
// is released.
void LaunchCertification::DeleteShowPanel() {
    if (timer_) timer_->Cancel();
    listener_.reset();
    countdownPopup_->Hide();
}

void LaunchCertification::DeletePanel() { failure_->Hide(); }

void LaunchCertification::DeleteStartPopup() { congratulations_->Hide(); }
