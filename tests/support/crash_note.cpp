#include "crash_note.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace rgx::test {

namespace {
char note[4096] = "";

void onFault(int signal) {
  static const char kHead[] = "\nfault (a load outside the image?) while: ";
  (void)!write(STDERR_FILENO, kHead, sizeof kHead - 1);
  (void)!write(STDERR_FILENO, note, std::strlen(note));
  (void)!write(STDERR_FILENO, "\n", 1);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}
}  // namespace

void installCrashNote() {
  static const bool installed = [] {
    ::signal(SIGSEGV, onFault);
    ::signal(SIGBUS, onFault);
    return true;
  }();
  (void)installed;
}

void setCrashNote(const std::string& text) {
  const std::size_t n = text.size() < sizeof note - 1 ? text.size() : sizeof note - 1;
  std::memcpy(note, text.data(), n);
  note[n] = '\0';
}

}  // namespace rgx::test
