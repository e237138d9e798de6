// What a test was doing when a guard page stopped it: a fault handler that
// prints the last note before the process dies with the signal.
#pragma once

#include <string>

namespace rgx::test {

// Installs the handler for SIGSEGV and SIGBUS once; later calls do nothing.
void installCrashNote();
// The note the handler prints (truncated to a fixed buffer).
void setCrashNote(const std::string& note);
// A cheaper note for calls made in a loop: the words and the coordinates are
// kept raw and formatted only when the fault happens. `what` must outlive it.
void noteCall(const char* what, const char* build, const char* layout, unsigned sampler, const float* x,
              const float* y, int n);

}  // namespace rgx::test
