#include "transport/YahooTransportProperties.h"

#include "Qel/Base/Integer.h"
#include "session/SessionModel.h"
#include "transport/YahooSettings.h"

namespace {
IMString Take(IMString* value)
{
    IMString out = value != nullptr ? *value : IMString();
    delete value;
    return out;
}
}  // namespace

YahooTransportProperties::YahooTransportProperties() : loginInfo_(std::make_unique<LoginInfo>())
{
    const YahooSettings& s = YahooSettings::Get();
    notificationServer_ = IMString((s.pushScheme + "://" + s.pushHost).c_str());
    messengerServer_ = IMString(s.messengerHost.c_str());
    commetSequence_ = IMString("0");
    init();
}

YahooTransportProperties::YahooTransportProperties(const YahooTransportProperties& other) { CopyFrom(other); }

YahooTransportProperties& YahooTransportProperties::operator=(const YahooTransportProperties& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

YahooTransportProperties::~YahooTransportProperties() = default;

void YahooTransportProperties::CopyFrom(const YahooTransportProperties& other)
{
    std::scoped_lock hold(lock_, other.lock_);
    notificationServer_ = other.notificationServer_;
    messengerServer_ = other.messengerServer_;
    tCookie_ = other.tCookie_;
    yCookie_ = other.yCookie_;
    crumb_ = other.crumb_;
    token_ = other.token_;
    serverAddress_ = other.serverAddress_;
    sessionId_ = other.sessionId_;
    primaryLoginId_ = other.primaryLoginId_;
    username_ = other.username_;
    password_ = other.password_;
    notificationCookie_ = other.notificationCookie_;
    loginInfo_ = other.loginInfo_ ? std::make_unique<LoginInfo>(*other.loginInfo_) : nullptr;
    yahooServer_ = other.yahooServer_;
    yahooNotificationServer_ = other.yahooNotificationServer_;
    commetSequence_ = other.commetSequence_;
    persistent_ = false;
}

SessionModel* YahooTransportProperties::Model() const { return persistent_ ? SessionModel::GetInstance() : nullptr; }

void YahooTransportProperties::init()
{
    SessionModel* model = Model();
    if (model == nullptr) return;
    IMString token = Take(model->GetToken()), t = Take(model->GetTCookie()), y = Take(model->GetYCookie());
    IMString crumb = Take(model->GetCrumb()), sid = Take(model->GetSessionId());
    IMString server = Take(model->GetYahooServer()), notify = Take(model->GetYahooNotiServer());
    IMString login = Take(model->GetPrimaryLoginId()), sequence = Take(model->GetCommetSequence());
    {
        std::lock_guard<std::mutex> hold(lock_);
        token_ = token;
        tCookie_ = t;
        yCookie_ = y;
        crumb_ = crumb;
        sessionId_ = sid;
        yahooServer_ = server;
        yahooNotificationServer_ = notify;
        primaryLoginId_ = login;
    }
    int number = 0;
    if (!sequence.IsEmpty() && !IsFailed(Qel::Base::Integer::Parse(sequence, number)))
        setCommetSequence(IMString(Qel::Base::Integer::ToString(number)));
    std::lock_guard<std::mutex> hold(lock_);
    if (!loginInfo_) return;
    loginInfo_->setCrumb(crumb_);
    loginInfo_->setTCookie(tCookie_);
    loginInfo_->setYCookie(yCookie_);
}

void YahooTransportProperties::clean()
{
    std::lock_guard<std::mutex> hold(lock_);
    const YahooSettings& s = YahooSettings::Get();
    notificationServer_ = IMString((s.pushScheme + "://" + s.pushHost).c_str());
    messengerServer_ = IMString(s.messengerHost.c_str());
    token_ = tCookie_ = yCookie_ = crumb_ = sessionId_ = IMString();
    yahooServer_ = yahooNotificationServer_ = primaryLoginId_ = notificationCookie_ = IMString();
    commetSequence_ = IMString("0");
    loginInfo_.reset();
    ++sessionCount_;
}

LoginInfo* YahooTransportProperties::getLoginInfo() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return loginInfo_.get();
}

bool YahooTransportProperties::CopyLoginInfo(LoginInfo& out) const
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!loginInfo_) return false;
    out = *loginInfo_;
    return true;
}

#define PERSISTED_SETTER(name, field, save)                  \
    void YahooTransportProperties::name(IMString v)          \
    {                                                        \
        Set(field, v);                                       \
        if (SessionModel* model = Model()) model->save(v);   \
    }

PERSISTED_SETTER(settCookie, tCookie_, SetTCookie)
PERSISTED_SETTER(setyCookie, yCookie_, SetYCookie)
PERSISTED_SETTER(setcrumb, crumb_, SetCrumb)
PERSISTED_SETTER(setToken, token_, SetToken)
PERSISTED_SETTER(setsessionId, sessionId_, SetSessionId)
PERSISTED_SETTER(setprimaryLoginId, primaryLoginId_, SetPrimaryLoginId)
PERSISTED_SETTER(setYahooServer, yahooServer_, SetYahooServer)
PERSISTED_SETTER(setYahooNotificationServer, yahooNotificationServer_, SetYahooNotiServer)

void YahooTransportProperties::setSession(const IMString& sessionId, const IMString& server,
                                          const IMString& primaryLoginId, const IMString& notifyServer,
                                          PresenceStatus* presence)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!sessionId.IsEmpty()) sessionId_ = sessionId;
        if (!server.IsEmpty()) yahooServer_ = server;
        if (!primaryLoginId.IsEmpty()) primaryLoginId_ = primaryLoginId;
        if (!notifyServer.IsEmpty()) yahooNotificationServer_ = notifyServer;
    }
    if (SessionModel* model = Model()) model->SetSession(sessionId, server, primaryLoginId, notifyServer, presence);
}

void YahooTransportProperties::setCommetSequence(IMString v)
{
    if (SessionModel* model = Model()) model->SetCommetSequence(v);
    Set(commetSequence_, v);
}

void YahooTransportProperties::setLoginInfo(LoginInfo* info) { setLoginInfo(info, nullptr); }

void YahooTransportProperties::setLoginInfo(LoginInfo* info, const IMString* sessionCrumb)
{
    if (!Install(info, sessionCrumb)) return;
    if (SessionModel* model = Model()) model->SetLogin(getcrumb(), gettCookie(), getyCookie());
}

bool YahooTransportProperties::Install(LoginInfo* info, const IMString* sessionCrumb)
{
    std::lock_guard<std::mutex> hold(lock_);
    loginInfo_.reset(info);
    ++sessionCount_;
    if (info == nullptr) return false;
    crumb_ = sessionCrumb != nullptr ? *sessionCrumb : info->getCrumb();
    tCookie_ = info->getTCookie();
    yCookie_ = info->getYCookie();
    return true;
}

void YahooTransportProperties::StoreLogin(PresenceStatus* presence)
{
    SessionModel* model = Model();
    if (model == nullptr) return;
    IMString token, crumb, t, y, sequence;
    {
        std::lock_guard<std::mutex> hold(lock_);
        token = token_;
        crumb = crumb_;
        t = tCookie_;
        y = yCookie_;
        sequence = commetSequence_;
    }
    model->SetLogin(token, crumb, t, y, sequence, presence);
}

IMString YahooTransportProperties::getCookies(unsigned long* session) const
{
    std::lock_guard<std::mutex> hold(lock_);
    if (session != nullptr) *session = sessionCount_;
    return loginInfo_ ? loginInfo_->getCookies() : IMString();
}

unsigned long YahooTransportProperties::getSessionCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return sessionCount_;
}

void YahooTransportProperties::SetSelfPresence(PresenceStatus* presence)
{
    if (SessionModel* model = Model()) model->SetSelfPresence(presence);
}

PresenceStatus* YahooTransportProperties::GetSelfPresence()
{
    SessionModel* model = Model();
    return model != nullptr ? model->GetSelfPresence() : nullptr;
}
