#pragma once

// Console output plus a closing table that sets each of our benchmarks beside
// its peers. Benchmarks are named "<case>/<who>"; the first `who` given to the
// reporter is ours, the second the reference every ratio divides by.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // who[0] is ours, who[1] the reference of the ratio, the rest further peers.
  explicit RatioReporter(std::vector<std::string> who) : who_(std::move(who)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs, or the median when repetitions are asked for.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      std::string name = run.run_name.str();
      size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      std::string who = name.substr(slash + 1);
      std::string what = name.substr(0, slash);
      if (!cases_.count(what)) order_.push_back(what);
      cases_[what][who] = run.GetAdjustedCPUTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-36s", "ratio table (cpu time)");
    for (const std::string& w : who_) std::printf(" %12s", w.c_str());
    std::printf(" %10s\n", (who_[0] + "/" + who_[1]).c_str());
    for (const std::string& what : order_) {
      const auto& times = cases_[what];
      std::printf("%-36s", what.c_str());
      for (const std::string& w : who_) {
        auto it = times.find(w);
        if (it == times.end()) {
          std::printf(" %12s", "-");
        } else {
          std::printf(" %12.2f", it->second);
        }
      }
      auto ours = times.find(who_[0]);
      auto reference = times.find(who_[1]);
      if (ours != times.end() && reference != times.end() && reference->second > 0) {
        std::printf(" %10.2f", ours->second / reference->second);
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }

 private:
  std::vector<std::string> who_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, double>> cases_;
};

// main() for a benchmark file that reports ratios.
#define TAVRIN_BENCHMARK_MAIN_WITH_RATIOS(...)                          \
  int main(int argc, char** argv) {                                    \
    benchmark::Initialize(&argc, argv);                                \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    RatioReporter reporter({__VA_ARGS__});                             \
    benchmark::RunSpecifiedBenchmarks(&reporter);                      \
    benchmark::Shutdown();                                             \
    return 0;                                                          \
  }
