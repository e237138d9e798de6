// The benchmark program: Google Benchmark's usual main, with a reporter in
// front of the chosen ones (--benchmark_format on the terminal, and the
// --benchmark_out file) that adds to every run
//   per_pixel  nanoseconds per pixel (texel for stores), from items_per_second
//   x_<name>   the speed-ups over the baselines of bench_support.hpp
// so that every ratio reads off one run. With
// --benchmark_enable_random_interleaving=true (repetitions spread over the
// whole run, so that a busy spell of the machine touches every benchmark
// alike) the reports are held until the end and printed in registration
// order, baselines first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace rgx::bench {
namespace {

using benchmark::BenchmarkReporter;
using benchmark::Counter;

class RatioReporter : public BenchmarkReporter {
 public:
  RatioReporter(BenchmarkReporter* inner, bool holdUntilEnd) : inner_(inner), holdUntilEnd_(holdUntilEnd) {}

  bool ReportContext(const Context& context) override {
    inner_->SetOutputStream(&GetOutputStream());
    inner_->SetErrorStream(&GetErrorStream());
    return inner_->ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    if (holdUntilEnd_) {
      held_.push_back(runs);
    } else {
      forward(runs);
    }
  }

  void Finalize() override {
    std::stable_sort(held_.begin(), held_.end(), [](const std::vector<Run>& a, const std::vector<Run>& b) {
      return a.empty() || b.empty() ? false : a.front().family_index < b.front().family_index;
    });
    for (const std::vector<Run>& runs : held_) forward(runs);
    inner_->Finalize();
  }

 private:
  // Time per pixel of every run seen so far: benchmark name -> aggregate
  // ("" for a single run, the last one) -> seconds.
  std::map<std::string, std::map<std::string, double>> perPixel_;
  BenchmarkReporter* inner_;
  bool holdUntilEnd_;
  std::vector<std::vector<Run>> held_;

  void forward(const std::vector<Run>& runs) {
    std::vector<Run> annotated = runs;
    for (Run& run : annotated) annotate(run);
    inner_->ReportRuns(annotated);
  }

  // The baseline's time for a run of this kind: its median for single runs
  // when it was repeated, else its run of the same kind.
  const double* baselineTime(const std::string& baseline, const std::string& aggregate) const {
    const auto found = perPixel_.find(baseline);
    if (found == perPixel_.end()) return nullptr;
    for (const std::string& kind : {aggregate.empty() ? std::string("median") : aggregate, aggregate}) {
      const auto time = found->second.find(kind);
      if (time != found->second.end()) return &time->second;
    }
    return nullptr;
  }

  void annotate(Run& run) {
    if (run.error_occurred) return;
    const std::string& aggregate = run.aggregate_name;
    if (!aggregate.empty() && aggregate != "mean" && aggregate != "median") return;
    const auto items = run.counters.find("items_per_second");
    if (items == run.counters.end() || !(items->second.value > 0.0)) return;
    const double seconds = 1.0 / items->second.value;
    const std::string& name = run.run_name.function_name;
    perPixel_[name][aggregate] = seconds;
    // In nanoseconds on every row, a plain number ("4.55161", "0.872803"):
    // as a time the terminal would switch units from row to row (ns, ps).
    run.counters["per_pixel"] = Counter(seconds * 1e9);
    const auto baselines = baselineRegistry().find(name);
    if (baselines == baselineRegistry().end()) return;
    for (const auto& [counter, baseline] : baselines->second) {
      if (const double* time = baselineTime(baseline, aggregate)) run.counters[counter] = Counter(*time / seconds);
    }
  }
};

// The value of --<flag>=value on the command line, or "".
std::string flagValue(int argc, char** argv, const char* flag) {
  const std::string prefix = std::string("--") + flag + "=";
  std::string value;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
  }
  return value;
}

// The --benchmark_out file's reporter; null for CSV, which Google Benchmark
// then writes itself, without the added counters.
std::unique_ptr<BenchmarkReporter> fileReporterFor(const std::string& format) {
  if (format == "csv") return nullptr;
  if (format == "console") return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
  return std::make_unique<benchmark::JSONReporter>();
}

}  // namespace
}  // namespace rgx::bench

int main(int argc, char** argv) {
  // Read before Initialize, which removes the flags it knows from argv.
  const bool toFile = !rgx::bench::flagValue(argc, argv, "benchmark_out").empty();
  const std::string fileFormat = rgx::bench::flagValue(argc, argv, "benchmark_out_format");
  const std::string interleaving = rgx::bench::flagValue(argc, argv, "benchmark_enable_random_interleaving");
  const bool hold = interleaving == "true" || interleaving == "1";
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rgx::bench::RatioReporter display(benchmark::CreateDefaultDisplayReporter(), hold);
  const std::unique_ptr<benchmark::BenchmarkReporter> inner =
      toFile ? rgx::bench::fileReporterFor(fileFormat) : nullptr;
  if (inner != nullptr) {
    rgx::bench::RatioReporter file(inner.get(), hold);
    benchmark::RunSpecifiedBenchmarks(&display, &file);
  } else {
    benchmark::RunSpecifiedBenchmarks(&display);
  }
  benchmark::Shutdown();
  return 0;
}
