// Part of every test program qel_add_tests builds: each window its tests
// open is judged against its deliverable's expected findings
// (qeltest/WindowJudging.h) from before the first test.
#include "qeltest/WindowJudging.h"

#ifndef QEL_EXPECTED_FINDINGS
#define QEL_EXPECTED_FINDINGS ""
#endif

namespace {
const bool judging = (qeltest::JudgeWindowsFor(QEL_EXPECTED_FINDINGS), true);
}  // namespace
