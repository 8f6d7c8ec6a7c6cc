#pragma once
// The test application of the messenger's main-loop tests: it ends as the
// messenger's own application does, deleting the result beans and the
// server-call requesters still registered (calls whose answer never came)
// once the events still queued have been dropped.

#include "QMRSystemUtil.h"
#include "qeltest/QelTest.h"

namespace parlotest {

class ParloTestApplication : public qeltest::TestApplication {
public:
    static Qel::App::Application* CreateInstance() { return new ParloTestApplication(); }
    ~ParloTestApplication() override { QMRSystemUtil::RemoveAllLeftAtEnd(); }
};

}  // namespace parlotest
