// The store as the game uses it, in the system temp dir: every write its own
// commit (WAL, synchronous NORMAL), a purchase's two in one, every read from
// the copy in memory.

#include "engine/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct BenchStore {
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zguard-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        zg::PlayerPrefs::Open(dir);
    }
    ~BenchStore() {
        zg::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore store;
    zg::PlayerPrefs::SetInt("0Coin", 1234);
    for (auto _ : state)
        benchmark::DoNotOptimize(zg::PlayerPrefs::GetInt("0Coin"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore store;
    int32_t v = 0;
    for (auto _ : state)
        zg::PlayerPrefs::SetInt("0Coin", ++v);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

// The roster's buy: the price and the unlock, saved together.
void BM_PrefsPurchase(benchmark::State& state) {
    BenchStore store;
    int32_t v = 0;
    for (auto _ : state) {
        zg::PlayerPrefs::Transaction purchase;
        zg::PlayerPrefs::SetInt("0Coin", ++v);
        zg::PlayerPrefs::SetInt("ItemLock1", v);
    }
}
BENCHMARK(BM_PrefsPurchase)->Unit(benchmark::kMicrosecond);

} // namespace
