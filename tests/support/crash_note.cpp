/*
 * Keeps the latest account of what a test is doing in static storage and writes it to stderr when
 * SIGSEGV or SIGBUS arrives. setCrashNote stores finished text; noteCall stores raw values, which
 * the handler formats ahead of that text. The handler then restores the default action and raises
 * the signal again, so the process still dies of it.
 */
#include "crash_note.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace rgx::test {

namespace {
char note[4096] = "";

struct RawCall {
  const char* what = nullptr;
  const char* build = "";
  const char* layout = "";
  unsigned sampler = 0;
  float x[8] = {}, y[8] = {};
  int n = 0;
};
RawCall rawCall;

void put(const char* s) { (void)!write(STDERR_FILENO, s, std::strlen(s)); }

void onFault(int signal) {
  put("\nfault (a load outside the image?) while: ");
  if (rawCall.what != nullptr) {
    // The process is dying; formatting here is good enough for a report.
    char text[1024];
    int used = std::snprintf(text, sizeof text, "%s %s %s sampler %u, x/y bits:", rawCall.what, rawCall.build,
                             rawCall.layout, rawCall.sampler);
    // One pair adds 20 characters, so starting below 900 ends at 919 at most, inside the 1024
    // bytes.
    for (int k = 0; k < rawCall.n && used < 900; ++k) {
      uint32_t bx, by;
      std::memcpy(&bx, &rawCall.x[k], 4);
      std::memcpy(&by, &rawCall.y[k], 4);
      used += std::snprintf(text + used, sizeof text - used, " (%08x %08x)", bx, by);
    }
    put(text);
    put("\n  earlier note: ");
  }
  put(note);
  put("\n");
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
  // Drops the raw call, so that a later fault prints this text alone.
  rawCall.what = nullptr;
  const std::size_t n = text.size() < sizeof note - 1 ? text.size() : sizeof note - 1;
  std::memcpy(note, text.data(), n);
  note[n] = '\0';
}

void noteCall(const char* what, const char* build, const char* layout, unsigned sampler, const float* x,
              const float* y, int n) {
  rawCall.what = what;
  rawCall.build = build;
  rawCall.layout = layout;
  rawCall.sampler = sampler;
  // The record holds eight coordinates; n = 12 keeps the first 8.
  rawCall.n = n < 8 ? n : 8;
  std::memcpy(rawCall.x, x, sizeof(float) * rawCall.n);
  std::memcpy(rawCall.y, y, sizeof(float) * rawCall.n);
}

}  // namespace rgx::test
