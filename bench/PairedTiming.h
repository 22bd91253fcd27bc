#pragma once

// Timing a case against its baseline in pairs on the same warm buffers, the pair's order
// alternating: the reported time is the case's, the ratio counter the median of the pairs'.

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace knot::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times `work` and `baseline` in pairs; counters: `ratioName` and baseline_ms, both medians.
template <typename Work, typename Baseline>
void Paired(benchmark::State &state, const char *ratioName, Work work, Baseline baseline)
{
    baseline(); // warm the baseline's buffers too
    std::vector<double> ratios;
    std::vector<double> baselines;
    bool workFirst = false;
    for (auto _ : state) {
        workFirst = !workFirst;
        const auto t0 = Clock::now();
        workFirst ? work() : baseline();
        const auto t1 = Clock::now();
        workFirst ? baseline() : work();
        const auto t2 = Clock::now();
        const double workTime = workFirst ? Seconds(t0, t1) : Seconds(t1, t2);
        const double baseTime = workFirst ? Seconds(t1, t2) : Seconds(t0, t1);
        state.SetIterationTime(workTime);
        ratios.push_back(workTime / baseTime);
        baselines.push_back(baseTime);
    }
    state.counters[ratioName] = Median(ratios);
    state.counters["baseline_ms"] = Median(baselines) * 1000;
}

// The memcpy baseline: a picture's bytes into a buffer written before.
class PictureCopy {
public:
    explicit PictureCopy(const QImage &picture)
        : picture_(&picture), copy_(static_cast<std::size_t>(picture.sizeInBytes()), 1)
    {
    }
    void operator()()
    {
        std::memcpy(copy_.data(), picture_->constBits(), copy_.size());
        benchmark::DoNotOptimize(copy_.data());
        benchmark::ClobberMemory();
    }

private:
    const QImage *picture_;
    std::vector<uchar> copy_;
};

// Runs the registered benchmarks with repetitions randomly interleaved, unless the command
// line says otherwise (a later flag wins).
inline int RunInterleaved(int argc, char **argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace knot::bench
