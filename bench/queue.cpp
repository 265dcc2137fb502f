// The backend's operation-code queue beside boost::lockfree::queue at the same
// capacity (256 preallocated nodes, growing when they are used up), both pushed
// the way the backend pushes: growing rather than failing. Producers are other
// threads; the benchmark thread is the one consumer (the GL thread) and checks
// that every producer's codes arrive complete and in order.
//
// Wall-clock throughput (codes per second) is what a queue between threads is
// for, so the closing table compares real time. `--callgrind` instead runs a
// fixed one-producer workload on one thread (push a frame's codes, then take
// them), for instruction counts that repeat exactly under
//   valgrind --tool=callgrind --toggle-collect='*countCodes*' bench_queue --callgrind=ours

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <boost/lockfree/queue.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "render/gles20/LocklessIntQueue.h"

namespace {

constexpr int kCodesPerProducer = 100000;
constexpr int kShift = 24;  // producer number above, sequence below

struct Ours {
  LocklessIntQueue queue;
  bool push(int code) { return queue.enqueue(code); }
  bool pop(int& code) { return queue.dequeue(code); }
};

struct Boost {
  boost::lockfree::queue<int> queue{LocklessIntQueue::kCapacity};
  bool push(int code) { return queue.push(code); }
  bool pop(int& code) { return queue.pop(code); }
};

// Producers on the first processor, the consumer on the second: each run
// then moves its codes between two cores, instead of sometimes sharing one
// (which makes a queue look many times faster, with no line moving at all).
void pinTo(int cpu) {
  if (std::thread::hardware_concurrency() < 2) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

template <class Queue>
void BM_codes(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  Queue queue;
  pinTo(1);
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
      threads.emplace_back([&queue, p] {
        pinTo(0);
        for (int i = 0; i < kCodesPerProducer; ++i) {
          if (!queue.push((p << kShift) | i)) std::abort();
        }
      });
    }
    std::vector<int> next(producers, 0);
    int code = 0;
    for (int received = 0; received < producers * kCodesPerProducer;) {
      if (!queue.pop(code)) continue;
      int& expected = next[code >> kShift];
      if ((code & ((1 << kShift) - 1)) != expected) {
        std::fprintf(stderr, "codes out of order\n");
        std::abort();
      }
      ++expected;
      ++received;
    }
    for (std::thread& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * producers * kCodesPerProducer);
}

BENCHMARK_TEMPLATE(BM_codes, Ours)->Name("codes_1producer/ours")->Arg(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_codes, Boost)->Name("codes_1producer/boost")->Arg(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_codes, Ours)->Name("codes_4producers/ours")->Arg(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_codes, Boost)->Name("codes_4producers/boost")->Arg(4)->UseRealTime();

// Codes per second of ours and boost's side by side; the ratio is ours over
// boost's (above 1: ours moves more codes).
class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      auto items = run.counters.find("items_per_second");
      if (items == run.counters.end()) continue;
      std::string name = run.run_name.str();
      size_t slash = name.find('/');
      std::string what = name.substr(0, slash);
      std::string who = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
      if (!mRates.count(what)) mOrder.push_back(what);
      mRates[what][who] = items->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %14s %14s %10s\n", "codes per second", "ours", "boost", "ours/boost");
    for (const std::string& what : mOrder) {
      auto& rates = mRates[what];
      double ours = rates["ours"], peer = rates["boost"];
      std::printf("%-20s %14.0f %14.0f %10.2f\n", what.c_str(), ours, peer,
                  peer > 0 ? ours / peer : 0.0);
    }
    std::fflush(stdout);
  }

 private:
  std::vector<std::string> mOrder;
  std::map<std::string, std::map<std::string, double>> mRates;
};

// One producer, one consumer, on one thread: a frame of codes in, then out.
template <class Queue>
__attribute__((noinline)) long countCodes(Queue& queue, int frames, int codesPerFrame) {
  long sum = 0;
  int code = 0;
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < codesPerFrame; ++i) queue.push(i);
    while (queue.pop(code)) sum += code;
  }
  return sum;
}

template <class Queue>
int runForCallgrind() {
  Queue queue;
  constexpr int kFrames = 1000, kCodesPerFrame = 100;
  long sum = countCodes(queue, kFrames, kCodesPerFrame);
  std::printf("%d codes, checksum %ld\n", kFrames * kCodesPerFrame, sum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--callgrind=ours") == 0) return runForCallgrind<Ours>();
    if (std::strcmp(argv[i], "--callgrind=boost") == 0) return runForCallgrind<Boost>();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
