// What a test was doing when a guard page stopped it: a fault handler that
// prints the last note before the process dies with the signal.
#pragma once

#include <string>

namespace rgx::test {

// Installs the handler for SIGSEGV and SIGBUS once; later calls do nothing.
void installCrashNote();
// The note the handler prints (truncated to a fixed buffer).
void setCrashNote(const std::string& note);

}  // namespace rgx::test
