// The binary form of a transport address.

#include "JexTransportAddress.h"

#include "JexOutputStream.h"

JexResult JexTransportAddress::serialize(JexOutputStream* out) const {
  JexResult r = out->writeInt(m_network);
  if (JexFailed(r)) return r;
  return out->writeInt(m_host);
}
