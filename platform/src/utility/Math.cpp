/*
 * Draws pseudo-random numbers from one generator shared by the process and guarded by its lock. It
 * starts from seed 1, so the sequence repeats between runs until Srand is given another seed.
 */
#include "Qel/Base/Utility/Math.h"

#include <mutex>
#include <random>

namespace Qel { namespace Base { namespace Utility {

namespace {

struct Generator {
    std::mutex lock;
    std::mt19937 engine{1u};
};

Generator& TheGenerator() {
    static Generator generator;
    return generator;
}

}  // namespace

int Math::Rand() {
    Generator& generator = TheGenerator();
    std::lock_guard<std::mutex> guard(generator.lock);
    // Dropping one of the 32 bits keeps the result non-negative.
    return static_cast<int>(generator.engine() >> 1);
}

void Math::Srand(unsigned int seed) {
    Generator& generator = TheGenerator();
    std::lock_guard<std::mutex> guard(generator.lock);
    generator.engine.seed(seed);
}

}}}  // namespace Qel::Base::Utility
