// Name lookups of the engine.

#include "JexDwmHostResolver.h"

#include <new>

#include "JexDwmNetManager.h"
#include "JexDwmValueConversions.h"
#include "JexDwmPortLog.h"
#include "QelObject.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"

using namespace Qel::Net;

JexDwmHostResolver::JexDwmHostResolver(JexDwmNetManager* manager)
    : m_out(nullptr), m_manager(manager), m_inProgress(false) {}

JexDwmHostResolver::~JexDwmHostResolver() {}

JexResult JexDwmHostResolver::getByName(const JexString& name, JexHostAddress* out) {
  jexPortInfo("resolving host '%ws'", name.c_str());
  m_dns.reset();
  m_inProgress = false;
  jexPortInfo("getByName tag bearer");
  NetConnection* connection = m_manager ? m_manager->getNetConnection() : nullptr;
  if (connection && connection->GetNetConnectionInfo())
    m_manager->setPreviousFailedConnectBearer(connection->GetNetConnectionInfo()->GetBearerType());
  m_out = out;
  m_dns.reset(new (std::nothrow) QelObject<Dns>());
  result r = E_OUT_OF_MEMORY;
  if (m_dns) r = connection ? m_dns->Construct(*connection, *this) : m_dns->Construct(*this);
  if (r == E_SUCCESS) {
    m_inProgress = true;
    r = m_dns->GetHostByName(jexStringToQelString(name));
    if (r != E_SUCCESS) m_inProgress = false;
  }
  jexPortInfo("JexDwmHostResolver::getByName returns %d", static_cast<int>(r));
  return qelResultToJexResult(r);
}

void JexDwmHostResolver::OnDnsResolutionCompletedN(IpHostEntry* entry, result r) {
  std::unique_ptr<IpHostEntry> owned(entry);
  m_inProgress = false;
  if (r == E_SUCCESS) {
    const Qel::Base::Collection::IList* addresses = entry ? entry->GetAddressList() : nullptr;
    const IpAddress* first =
        addresses && addresses->GetCount() > 0 ? static_cast<const IpAddress*>(addresses->GetAt(0)) : nullptr;
    if (first && first->GetNetAddressFamily() == NET_AF_IPV4) {
      if (m_out) *m_out = JexHostAddress(static_cast<const Ip4Address*>(first)->GetValue());
      JexString text = qelStringToJexString(first->ToString());
      jexPortInfo("dns resolution complete. ip='%ws'", text.c_str());
    } else {
      r = E_INVALID_STATE;
    }
  }
  if (m_listener) m_listener->hostNameResolved(this, qelResultToJexResult(r));
}
