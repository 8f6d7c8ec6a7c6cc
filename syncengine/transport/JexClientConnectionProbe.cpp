// The connection manager's probe of a link that may have gone silent: a
// keep-alive sent at once when a packet's answer is overdue or a request
// timed out, its answer waited for a short time, the link remade without
// one (or, after a probe that met bytes alone, without a whole packet).

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexTransportMultiplexer.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("qxapi"); }

JexTransportMultiplexer* multiplexerOf(const JexClientContext* context) {
  JexClientTransportManager* transport = context ? context->getTransportManager() : nullptr;
  return transport ? transport->getMultiplexer() : nullptr;
}
}  // namespace

bool JexClientConnectionManager::isLinkInDoubt() const {
  if (!isLinkUp()) return false;
  if (m_probing || slowWithoutAPacket()) return true;
  JexClientTaskProcessor* tasks = taskProcessor();
  const JexClientTask* keepalive = tasks ? tasks->getLiveTaskByType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK) : nullptr;
  if (keepalive && m_ticks() - m_lastKeepaliveTick >= kAnswerOverdueMs) return true;
  const JexTransportMultiplexer* mux = multiplexerOf(m_context);
  return mux && mux->awaitsAnswerSince(kAnswerOverdueMs);
}

void JexClientConnectionManager::probeLink(const char* why) {
  JexClientTaskProcessor* tasks = taskProcessor();
  JexTransportMultiplexer* mux = multiplexerOf(m_context);
  if (!isLinkUp() || m_probing || !tasks || !mux) return;
  m_probing = true;
  ++m_probes;
  m_bytesAtProbe = m_bytesReceived;
  const uint32_t now = m_ticks();
  uint32_t wait = kProbeBoundMs;
  if (JexClientTask* outstanding = tasks->getLiveTaskByType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK)) {
    // The keep-alive on its way is the probe, held to the probe's bound
    // from its sending.
    const uint32_t since = now - m_lastKeepaliveTick;
    wait = since >= kProbeBoundMs ? 0 : kProbeBoundMs - since;
    tasks->cancelTask(outstanding);
    if (JexLogger* l = log()) l->info("%s: the keep-alive on its way is waited for %u ms more at most", why, wait);
  } else {
    if (JexLogger* l = log()) l->info("%s: probing the relay link with a keep-alive (%u s at most)", why, wait / 1000);
    if (JexFailed(mux->sendLinkKeepalive())) wait = 0;
    m_lastKeepaliveTick = now;
  }
  tasks->addLocalAsyncTask(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, JexObject(), wait, false);
}

bool JexClientConnectionManager::endProbe() {
  const bool probed = m_probing;
  m_probing = false;
  if (probed)
    if (JexLogger* l = log()) l->info("the relay link answered its probe");
  return probed;
}

bool JexClientConnectionManager::slowWithoutAPacket() const {
  const JexTransportMultiplexer* mux = multiplexerOf(m_context);
  return m_foundSlow && mux && mux->getPacketsRead() == m_packetsWhenSlow;
}

bool JexClientConnectionManager::probeTimedOut() {
  const bool probed = m_probing;
  m_probing = false;
  if (!probed || m_bytesReceived == m_bytesAtProbe) return false;
  if (slowWithoutAPacket()) {
    // Bytes and never a whole packet through two probes: whatever waits
    // for an answer behind that packet would wait without limit.
    if (JexLogger* l = log())
      l->info("the relay link brought bytes but no whole packet through two probes: it is remade");
    return false;
  }
  const JexTransportMultiplexer* mux = multiplexerOf(m_context);
  m_foundSlow = true;
  m_packetsWhenSlow = mux ? mux->getPacketsRead() : 0;
  if (JexLogger* l = log()) l->info("the relay link brought bytes since its probe: it is slow, not silent");
  return true;
}

void JexClientConnectionManager::watchForAnswers() {
  JexClientTaskProcessor* tasks = taskProcessor();
  if (!tasks || !isLinkUp() || tasks->getLiveTaskByType(JEX_TASK_NET_ANSWER_CHECK)) return;
  tasks->addLocalAsyncTask(JEX_TASK_NET_ANSWER_CHECK, JexObject(), kAnswerOverdueMs, false);
}

uint32_t JexClientConnectionManager::checkForAnswers() {
  const JexTransportMultiplexer* mux = multiplexerOf(m_context);
  if (!isLinkUp() || !mux || !mux->hasPendingDeliveries()) return 0;
  if (mux->awaitsAnswerSince(kAnswerOverdueMs)) probeLink("a packet on the relay link has had no answer for 5 s");
  return kAnswerOverdueMs;
}
