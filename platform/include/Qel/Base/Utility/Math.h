#pragma once
// Small numeric helpers and the platform's pseudo-random generator. Rand
// is a process-wide generator (not for secrets), thread-safe, reproducible
// after Srand(seed); without a seed it starts as if seeded with 1.

namespace Qel { namespace Base { namespace Utility {

class Math {
public:
    static constexpr int RAND_VALUE_MAX = 0x7FFFFFFF;

    // A value in 0..RAND_VALUE_MAX.
    static int Rand();
    static void Srand(unsigned int seed);

    static int Abs(int value) { return value < 0 ? -value : value; }
    static long long Abs(long long value) { return value < 0 ? -value : value; }
    static double Abs(double value) { return value < 0 ? -value : value; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static double Min(double a, double b) { return a < b ? a : b; }
    static double Max(double a, double b) { return a > b ? a : b; }
};

}}}  // namespace Qel::Base::Utility
