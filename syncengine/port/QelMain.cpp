// The exported entry of the sync engine service.

#include "JexMemory.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/String.h"
#include "QelObject.h"
#include "jexclientengine.h"

extern "C" __attribute__((visibility("default"))) int QelMain(int argc, char** argv) {
  using namespace Qel::Base;
  AppLog("Starting JexEngine. \n");
  auto* list = new QelObject<Collection::ArrayList>(Collection::ElementOwnership::Owned);
  list->Construct(10);
  for (int i = 0; i < argc; ++i) {
    auto* text = new QelObject<String>();
    text->Append(String(argv[i]));
    list->Add(text);
  }
  result r = Qel::App::Service::Execute(&jexclientengine::CreateInstance, list, 1);
  if (r != E_SUCCESS) {
    AppLog("JexEngine execution failed-[%s].\n", GetErrorMessage(r));
    // A failure never reads as success, whatever its low bits.
    r &= 0xFFFF;
    if (r == 0) r = 1;
  }
  list->RemoveAll(true);
  delete list;
  AppLog("JexEngine Ended. \n");
  return static_cast<int>(r);
}
