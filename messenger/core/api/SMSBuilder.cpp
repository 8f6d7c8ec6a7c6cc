#include "SMSBuilder.h"

#include "QMRSystemUtil.h"
#include "SMSConst.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

SMSBuilder::SMSBuilder()
    : serverName(SMSConst::UN_CONTACT), args(ElementOwnership::Owned), sectionLock(new Runtime::Semaphore()) {
    args.Construct(16, 0.75f);
    // Made here, not on first use: the task's thread and the main thread
    // (stopping a task at shutdown) may both enter first.
    sectionLock->Create(1);
}

SMSBuilder::~SMSBuilder() {
    if (xmlList != nullptr) {
        QMRSystemUtil::RemoveAll(xmlList);
        delete xmlList;
    }
    delete body;
    if (headers != nullptr) {
        headers->RemoveAll(true);
        delete headers;
    }
    delete sectionLock;
}

void SMSBuilder::SetUrl(const String& value) {
    if (value.GetLength() > 0) url = value;
}

void SMSBuilder::SetNType(const String& value) {
    if (value.GetLength() > 0) method = value;
}

void SMSBuilder::SetServerName(const String& value) {
    if (value.GetLength() > 0) serverName = value;
}

void SMSBuilder::SetType(ResultBean* bean) {
    if (bean != nullptr) resultBean = bean;
}

void SMSBuilder::SetCallback(IHttpCallBack* value) {
    if (value != nullptr) callback = value;
}

void SMSBuilder::SetXML(IList* list) {
    if (list == nullptr) return;
    if (xmlList != nullptr) {
        QMRSystemUtil::RemoveAll(xmlList);
        delete xmlList;
    }
    xmlList = list;
}

void SMSBuilder::SetBody(ByteBuffer* value) {
    if (value == nullptr) return;
    delete body;
    body = value;
}

void SMSBuilder::SetHeader(HashMap* value) {
    if (value == nullptr) return;
    if (headers != nullptr) {
        headers->RemoveAll(true);
        delete headers;
    }
    headers = value;
}

void SMSBuilder::SetRequest(long value) {
    if (value != 0) requestId = value;
}

void SMSBuilder::AddArg(String* key, String* value) {
    if (key == nullptr || value == nullptr) return;
    // A name occurs once: the first value stays.
    if (args.Add(key, value) != E_SUCCESS) {
        delete key;
        delete value;
    }
}

void SMSBuilder::AddRepeatedArg(const String& key, const String& value) { repeatedArgs.emplace_back(key, value); }

void SMSBuilder::EnterSection() { sectionLock->Acquire(); }

void SMSBuilder::ExitSection() { sectionLock->Release(); }
