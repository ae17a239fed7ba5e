// Compares WriteShortestFloat with std::to_chars on every finite float, on
// all cores (a few minutes). Prints the first differences and the count; exits
// 1 if any differ. Not part of the test suite, which compares a sample.
#include "files/shortestfloat.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

int main()
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> compared{0}, differ{0};
    std::mutex printing;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            std::array<char, 64> expected;
            std::array<char, sluvara::kShortestFloatRoom> written;
            std::uint64_t mine = 0;
            for (std::uint64_t bits = t; bits < (std::uint64_t{1} << 32); bits += threads) {
                const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
                if (!std::isfinite(value))
                    continue;
                ++mine;
                const char *end =
                    std::to_chars(expected.data(), expected.data() + expected.size(), value).ptr;
                const char *ours = sluvara::WriteShortestFloat(written.data(), value);
                const auto length = static_cast<std::size_t>(end - expected.data());
                if (static_cast<std::size_t>(ours - written.data()) != length ||
                    std::memcmp(expected.data(), written.data(), length) != 0) {
                    if (differ++ < 10) {
                        std::lock_guard lock(printing);
                        std::printf("%08llx: to_chars %.*s, written %.*s\n",
                                    static_cast<unsigned long long>(bits), static_cast<int>(length),
                                    expected.data(), static_cast<int>(ours - written.data()), written.data());
                    }
                }
            }
            compared += mine;
        });
    for (std::thread &thread : pool)
        thread.join();
    std::printf("%llu floats compared, %llu differ\n", static_cast<unsigned long long>(compared.load()),
                static_cast<unsigned long long>(differ.load()));
    return differ == 0 ? 0 : 1;
}
