#pragma once
// The report of the forms a frame draws, for what watches a start from
// outside (the launcher benchmarks): with QEL_FORM_REPORT_FD=<descriptor>
// in the application's environment, each time the frame has drawn a shown
// form other than the one it drew last, one line goes to that descriptor:
// "<CLOCK_MONOTONIC ns> <resident KiB> <form name>". Without the variable
// nothing is written and nothing is read.

namespace Qel { namespace Ui { namespace Controls {

class Form;

// Called by the frame once a paint of `form` (the current form) is whole.
void ReportFormDrawn(const Form& form);

}}}  // namespace Qel::Ui::Controls
