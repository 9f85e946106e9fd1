// The browser build's rand and srand: the desktop's C library's generator (an additive feedback
// generator over 34 words, seeded by a Lehmer sequence), so that a seed plays the same cake,
// with the same praise and the same scattered decorations, in the browser as on the desktop.
// Defining them here keeps the browser C library's own out of the program.
#include <cstdint>
#include <cstdlib>

namespace {

struct Generator {
    std::uint32_t r[34] = {};
    int at = 0;  // the next word's place in the ring

    void seed(unsigned s) {
        if (s == 0) s = 1;
        std::int32_t w[34];
        w[0] = static_cast<std::int32_t>(s);
        for (int i = 1; i < 31; ++i) {
            const std::int64_t v = (16807LL * w[i - 1]) % 2147483647;
            w[i] = static_cast<std::int32_t>(v < 0 ? v + 2147483647 : v);
        }
        for (int i = 31; i < 34; ++i) w[i] = w[i - 31];
        for (int i = 0; i < 34; ++i) r[i] = static_cast<std::uint32_t>(w[i]);
        at = 0;
        for (int i = 34; i < 344; ++i) next();
    }
    std::uint32_t next() {
        // Word i is word i-31 plus word i-3; the ring holds the 34 words before it.
        const std::uint32_t v = r[(at + 3) % 34] + r[(at + 31) % 34];
        r[at] = v;
        at = (at + 1) % 34;
        return v;
    }
};

Generator& generator() {
    static Generator g = [] {
        Generator fresh;
        fresh.seed(1);
        return fresh;
    }();
    return g;
}

}  // namespace

extern "C" void srand(unsigned seed) { generator().seed(seed); }
extern "C" int rand() { return static_cast<int>(generator().next() >> 1); }
