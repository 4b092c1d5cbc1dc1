#pragma once
// Per-operation figures for the benchmarks. Each side of a comparison is timed operation by
// operation, the two sides alternating, and reported as the median and the 99th percentile of
// one operation, with the ratios of those (never a ratio of sums, into which a single stall of
// either side would fall at random).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace tavro::bench {

class Samples {
  public:
    void add(double micros) { m_values.push_back(micros); }

    // Runs `op` once and records its wall time.
    template <class F>
    void time(F&& op) {
        const auto start = std::chrono::steady_clock::now();
        op();
        add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }

    std::size_t size() const { return m_values.size(); }
    void clear() { m_values.clear(); }

    // The q-quantile (0..1) by the nearest-rank rule; 0 without samples.
    double quantile(double q) const {
        if (m_values.empty()) return 0;
        std::vector<double> v = m_values;
        const auto rank = static_cast<std::size_t>(std::clamp(
            std::ceil(q * static_cast<double>(v.size())), 1.0, static_cast<double>(v.size())));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rank - 1), v.end());
        return v[rank - 1];
    }
    double median() const { return quantile(0.5); }
    double p99() const { return quantile(0.99); }
    double worst() const {
        return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
    }

  private:
    std::vector<double> m_values;
};

// Counters <name>_p50_us, <name>_p99_us and <name>_max_us.
inline void report(benchmark::State& state, const std::string& name, const Samples& s) {
    state.counters[name + "_p50_us"] = s.median();
    state.counters[name + "_p99_us"] = s.p99();
    state.counters[name + "_max_us"] = s.worst();
}

// Both sides' figures and the counters <prefix>ratio_p50 and <prefix>ratio_p99 (a ÷ b).
inline void reportRatio(benchmark::State& state, const std::string& a_name, const Samples& a,
                        const std::string& b_name, const Samples& b,
                        const std::string& prefix = {}) {
    report(state, a_name, a);
    report(state, b_name, b);
    if (b.median() > 0) state.counters[prefix + "ratio_p50"] = a.median() / b.median();
    if (b.p99() > 0) state.counters[prefix + "ratio_p99"] = a.p99() / b.p99();
}

}  // namespace tavro::bench
