#pragma once
// What the XML RPC server routes a local client's documents to: a handler
// registered for an account id and a content id. A request comes with its
// pending state, under which the handler answers it (at once, or "Queued"
// with a task id and finally later through the server's sendResponse).

#include <cstdint>

#include "JexResult.h"

class JexXMLElement;
class JexXMLPendingRequestState;

class JexXMLRPCHandler {
 public:
  virtual ~JexXMLRPCHandler() = default;
  // 0 when the handler answers by itself; any other result is answered at
  // once by the server.
  virtual JexResult requestReceived(uint8_t account, uint16_t content, uint32_t command,
                                    JexXMLPendingRequestState* state, const JexXMLElement& element) = 0;
  virtual JexResult eventReceived(uint8_t account, uint16_t content, uint32_t command, const JexXMLElement& element) = 0;
};
