#pragma once
// The "Resource" adapter: GetInfo asks the resource service of the local
// account (254) for one named resource, GetData makes a named account's
// resource service connect; each answer is held under the service's task
// and sent when it ends (the error and, for GetInfo, the stored file's
// path). Main thread only; logs to "qxapi.resource".

#include "JexDeviceIPCServerAdapter.h"
#include "JexNumbers.h"

class JexDeviceIPCResourceAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCResourceAdapter(JexClientContext* context);
  ~JexDeviceIPCResourceAdapter() override;

  // keys: the content types asked for; null asks for "%image%".
  JexError handleGetInfo(const JexString& name, const JexObjectList& keys, JexObject& result);
  JexError handleGetData(const JexShort& accountId, JexObject& result);

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& result) override;
};
