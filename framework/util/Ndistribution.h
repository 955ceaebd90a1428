#pragma once
// Normally distributed random numbers (Box-Muller, sine form, one sample per call), from
// a generator of its own seeded from the clock.

#include <random>

class Ndistribution {
public:
    Ndistribution();
    /// One sample; with stdDev 0 exactly mean.
    double getNormalDistribution(double mean, double stdDev);

private:
    std::mt19937_64 rand;
};
