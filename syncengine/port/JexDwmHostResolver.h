#pragma once
// A name lookup over the platform's name service, on the network manager's
// link: getByName returns at once and the IPv4 address arrives through
// hostNameResolved. Owned by whoever asked the net manager for it; main
// thread only.

#include <memory>

#include "JexSocket.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"

class JexDwmNetManager;

class JexDwmHostResolver : public JexHostResolver, public Qel::Net::IDnsEventListener {
 public:
  explicit JexDwmHostResolver(JexDwmNetManager* manager);
  ~JexDwmHostResolver() override;

  JexResult getByName(const JexString& name, JexHostAddress* out) override;
  // A pending lookup still completes.
  void cancelGetByName() override {}
  void OnDnsResolutionCompletedN(Qel::Net::IpHostEntry* entry, result r) override;
  bool isLookupInProgress() const { return m_inProgress; }

 private:
  JexHostAddress* m_out;
  std::unique_ptr<Qel::Net::Dns> m_dns;
  JexDwmNetManager* m_manager;
  bool m_inProgress;
};
