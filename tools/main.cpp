// unorm8_rgx_demo: loads libunorm8_rgx.so as a compute runtime would, picks
// a build by the processor, shows the routines at work on a small image and
// times them in every build the processor runs.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo.hpp"

namespace unorm8_rgx::demo {
namespace {

// Exit statuses besides 0: the library cannot be loaded or lacks the
// build's tables; a bad command line; the processor lacks the build asked
// for (the usual "skipped" status of test drivers).
constexpr int kLibraryUnusable = 1;
constexpr int kBadCommandLine = 2;
constexpr int kBuildNotRun = 77;

struct Options {
  std::string library = host::libraryPath();
  std::optional<Build> build;
  bool throughput = true;
};

void printUsage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s [--library PATH] [--build SSE3|SSE41|AVX10] [--no-throughput]\n"
               "  --library PATH   the library to load (default: $UNORM8_RGX_LIBRARY when set, else\n"
               "                   %s);\n"
               "                   exits with status %d when it cannot be loaded or lacks the build's tables\n"
               "  --build NAME     use this build instead of the fastest one the processor runs;\n"
               "                   exits with status %d when the processor cannot run it\n"
               "  --no-throughput  skip the throughput table\n"
               "A bad command line exits with status %d.\n",
               program, UNORM8_RGX_LIBRARY_PATH, kLibraryUnusable, kBuildNotRun, kBadCommandLine);
}

// Returns false (after a message on stderr) on a bad command line.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--library" || arg == "--build") {
      if (i + 1 == argc) {
        std::fprintf(stderr, "option %s needs a value (%s)\n", arg.c_str(),
                     arg == "--library" ? "a path" : "SSE3, SSE41 or AVX10");
        return false;
      }
      const char* value = argv[++i];
      if (arg == "--library") {
        options.library = value;
        continue;
      }
      options.build = host::parseBuild(value);
      if (!options.build) {
        std::fprintf(stderr, "unknown build '%s' (SSE3, SSE41 or AVX10)\n", value);
        return false;
      }
    } else if (arg == "--no-throughput") {
      options.throughput = false;
    } else {
      std::fprintf(stderr, "unknown argument '%s'\n", arg.c_str());
      return false;
    }
  }
  return true;
}

const char* yesNo(bool b) { return b ? "yes" : "no"; }

unsigned emptySlots(const void* const* table, unsigned size) {
  return static_cast<unsigned>(std::count(table, table + size, nullptr));
}

// Throughput figures are the median of kRounds rounds on this one thread,
// each repeating a batch for at least kRoundSeconds of the thread's CPU time
// (time spent descheduled does not count). The rounds are taken in passes
// over the whole table, one round of every figure a pass, so that a busy
// spell of the machine touches a round of many figures, not every round of
// a few.
constexpr int kRounds = 15;
constexpr double kRoundSeconds = 0.002;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One figure of the table: a batch of calls, and the rate of each round.
struct Figure {
  std::function<uint64_t()> batch;  // empty: the slot is empty, or the row has no model (or one not covering it)
  std::vector<double> rounds;       // Mpixel/s

  void measureRound() {
    const double start = threadSeconds();
    uint64_t pixels = 0;
    double seconds = 0.0;
    do {
      pixels += batch();
      seconds = threadSeconds() - start;
    } while (seconds < kRoundSeconds);
    rounds.push_back(static_cast<double>(pixels) / seconds * 1e-6);
  }
  double median() {
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
  }
};

void printThroughput(const host::Library& library, const host::CpuFeatures& cpu,
                     const std::vector<Section>& sections) {
  std::vector<Build> builds;
  std::vector<Tables> tables;
  for (Build b : host::kAllBuilds) {
    if (!host::cpuRuns(b, cpu)) continue;
    builds.push_back(b);
    tables.push_back(host::findTables(library, b));
  }
  OwnedImage image(kThroughputWidth, kThroughputHeight);
  fillPattern(image);
  // One line per row: the builds' figures, then the model's.
  std::vector<const ThroughputRow*> rows;
  std::vector<std::vector<Figure>> figures;
  for (const Section& section : sections) {
    for (const ThroughputRow& row : section.rows) {
      rows.push_back(&row);
      std::vector<Figure>& line = figures.emplace_back(builds.size() + 1);
      for (std::size_t i = 0; i < builds.size(); ++i) {
        const void* routine = routineAt(tables[i], row.table, row.slot);
        if (routine != nullptr) line[i].batch = [&row, &image, build = builds[i], routine] {
          return row.batch(build, routine, image);
        };
      }
      if (row.model != nullptr) line.back().batch = [&row, &image] { return row.model(image); };
    }
  }
  std::printf("\n== Throughput, Mpixel/s of CPU time (%d x %d image; one thread, median of %d rounds of %g ms) ==\n",
              kThroughputWidth, kThroughputHeight, kRounds, kRoundSeconds * 1e3);
  std::fflush(stdout);
  for (auto& line : figures) {
    for (Figure& f : line) {
      if (!f.batch) continue;
      try {
        f.batch();  // warm the caches and the branch predictors
      } catch (const std::exception&) {
        f.batch = nullptr;  // a model that does not cover the row: shown as "-"
      }
    }
  }
  for (int pass = 0; pass < kRounds; ++pass) {
    for (auto& line : figures) {
      for (Figure& f : line) {
        if (f.batch) f.measureRound();
      }
    }
  }
  int width = 0;  // of the operation column: its longest row
  for (const ThroughputRow* row : rows) width = std::max(width, static_cast<int>(std::strlen(row->operation)));
  std::printf("  %-*s", width, "operation");
  for (Build b : builds) std::printf(" %9s", host::buildName(b));
  std::printf(" %9s\n", "model");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::printf("  %-*s", width, rows[r]->operation);
    for (std::size_t i = 0; i < figures[r].size(); ++i) {
      Figure& f = figures[r][i];
      if (f.batch) {
        std::printf(" %9.1f", f.median());
      } else {
        std::printf(" %9s", i < builds.size() ? "empty" : "-");
      }
    }
    std::printf("\n");
  }
}

int run(const Options& options) {
  const host::CpuFeatures cpu = host::detectCpuFeatures();
  std::printf("unorm8_rgx demo: OpenCL C image built-ins for UNORM_INT8 RGx texels\n\n");
  std::printf("CPU      SSE3 %s, SSE4.1 %s, AVX %s; runs the builds", yesNo(cpu.sse3), yesNo(cpu.sse41),
              yesNo(cpu.avx));
  for (Build b : host::kAllBuilds) {
    if (host::cpuRuns(b, cpu)) std::printf(" %s", host::buildName(b));
  }
  std::printf("\n");

  Build build;
  if (options.build) {
    build = *options.build;
    if (!host::cpuRuns(build, cpu)) {
      std::fprintf(stderr, "this processor cannot run the %s build\n", host::buildName(build));
      return kBuildNotRun;
    }
    std::printf("build    %s (chosen with --build)\n", host::buildName(build));
  } else {
    const std::optional<Build> best = host::bestBuild(cpu);
    if (!best) {
      std::fprintf(stderr, "this processor runs none of the builds (SSE3 at least is needed)\n");
      return kBuildNotRun;
    }
    build = *best;
    std::printf("build    %s (the fastest this processor runs; --build to choose)\n", host::buildName(build));
  }

  host::Library library = host::openLibrary(options.library);
  const Tables tables = host::findTables(library, build);
  const std::string suffix = host::buildName(build);
  std::printf("library  %s\n", library.path.c_str());
  std::printf("tables   __FunctionTableTransposed_%s: %u slots, %u empty\n", suffix.c_str(),
              unsigned{Transposed_tableSize}, emptySlots(tables.transposed, Transposed_tableSize));
  std::printf("         __FunctionTable_%s: %u slots, %u empty\n", suffix.c_str(), unsigned{Plain_tableSize},
              emptySlots(tables.plain, Plain_tableSize));

  std::vector<Section> sections = registeredSections();
  std::stable_sort(sections.begin(), sections.end(),
                   [](const Section& a, const Section& b) { return a.order < b.order; });
  const Context context{build, tables};
  for (const Section& section : sections) {
    std::printf("\n== %s (%s build) ==\n", section.title, host::buildName(build));
    section.show(context);
  }
  if (options.throughput) printThroughput(library, cpu, sections);
  closeLibrary(library);
  return 0;
}

}  // namespace
}  // namespace unorm8_rgx::demo

int main(int argc, char** argv) {
  unorm8_rgx::demo::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      unorm8_rgx::demo::printUsage(stdout, argv[0]);
      return 0;
    }
  }
  if (!unorm8_rgx::demo::parseOptions(argc, argv, options)) {
    unorm8_rgx::demo::printUsage(stderr, argv[0]);
    return unorm8_rgx::demo::kBadCommandLine;
  }
  try {
    return unorm8_rgx::demo::run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return unorm8_rgx::demo::kLibraryUnusable;
  }
}
