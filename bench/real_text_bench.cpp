// Reals as text, the traces' hottest path: our shortest round-trip writer and
// reader beside the standard library's std::to_chars and std::from_chars, on
// the kinds of number a trace holds (whole numbers, a few decimals, and full
// seventeen-digit values from angles and sums of small steps).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "runtime/real_text.h"

namespace {

enum Mix { whole, few_digits, full_digits, any_bits };

std::vector<double> values(Mix mix) {
    std::mt19937_64 rng(17);
    std::vector<double> out;
    for (int i = 0; i < 4096; ++i) {
        const double r = static_cast<double>(rng() >> 11) * 0x1p-53;
        switch (mix) {
            case whole: out.push_back(std::floor(r * 1280 - 320)); break;
            case few_digits: out.push_back(std::round(r * 64000) / 10); break;
            case full_digits: out.push_back(320 + 140 * std::cos(r * 6.283) + r / 3); break;
            case any_bits: {
                const double v = vl::double_of(rng());
                out.push_back(std::isfinite(v) ? v : r);
                break;
            }
        }
    }
    return out;
}

template <class Write>
void write_all(benchmark::State& state, Write write) {
    const auto v = values(static_cast<Mix>(state.range(0)));
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = write(buf, buf + sizeof buf, v[i++ & 4095]);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
    }
}

void BM_RealToChars(benchmark::State& state) { write_all(state, vl::real_to_chars); }
void BM_StdToChars(benchmark::State& state) {
    write_all(state, [](char* first, char* last, double v) { return std::to_chars(first, last, v); });
}

template <class Read>
void read_all(benchmark::State& state, Read read) {
    std::vector<std::string> texts;
    for (double v : values(static_cast<Mix>(state.range(0)))) {
        char buf[64];
        texts.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& t = texts[i++ & 4095];
        double v = 0;
        benchmark::DoNotOptimize(read(t.data(), t.data() + t.size(), v).ptr);
        benchmark::DoNotOptimize(v);
    }
}

void BM_RealFromChars(benchmark::State& state) { read_all(state, vl::real_from_chars); }
void BM_StdFromChars(benchmark::State& state) {
    read_all(state, [](const char* first, const char* last, double& v) { return std::from_chars(first, last, v); });
}

// The argument is the mix: 0 whole, 1 a few digits, 2 seventeen digits, 3 any bits.
BENCHMARK(BM_RealToChars)->DenseRange(0, 3);
BENCHMARK(BM_StdToChars)->DenseRange(0, 3);
BENCHMARK(BM_RealFromChars)->DenseRange(1, 2);
BENCHMARK(BM_StdFromChars)->DenseRange(1, 2);

}  // namespace
