#include "JexClientUpgradeHandler.h"

#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"

namespace {
constexpr unsigned long kNocId = 15;
}  // namespace

JexClientUpgradeHandler::JexClientUpgradeHandler(JexClientTransportManager* transportManager)
    : JexClientUpgradeContentHandler(transportManager ? transportManager->getMultiplexer() : nullptr,
                                     transportManager ? transportManager->getTransportSettings() : nullptr, kNocId,
                                     transportManager ? transportManager->getResourceDataTransferService() : nullptr),
      m_transportManager(transportManager) {}

void JexClientUpgradeHandler::finish(void* token, bool failed, const JexObject& response, const JexError& error) {
  JexClientContext* context = m_transportManager ? m_transportManager->getContext() : nullptr;
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByToken(token) : nullptr;
  if (!task || task->isDone()) return;
  tasks->finishTask(task, failed ? JEX_TASK_STATE_ERROR : JEX_TASK_STATE_DONE, response, error);
}

void JexClientUpgradeHandler::checkUpgradeAvailabilityCompletedCallback(
    void* token, const JexCheckUpdateAvailabilityResponse& response) {
  finish(token, false, JexIntArrayMap(response).deepClone(), JexError());
}

void JexClientUpgradeHandler::checkUpgradeAvailabilityFailedCallback(void* token, const JexError& error) {
  finish(token, true, JexObject(), error);
}
