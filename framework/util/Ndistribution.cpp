/*
 * Draws two uniform numbers per call and returns one normal sample; the seed mixes clock ticks
 * with random_device output.
 */
#include "framework/util/Ndistribution.h"

#include <chrono>
#include <cmath>

Ndistribution::Ndistribution()
    : rand(static_cast<unsigned long long>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
           std::random_device{}()) {}

double Ndistribution::getNormalDistribution(double mean, double stdDev) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0); // [0, 1)
    const double u1 = uniform(rand);
    const double u2 = uniform(rand);
    // With u1 = 0 this gives r = 0, so the sample is mean itself.
    const double r = std::sqrt(-2.0 * std::log(1.0 - u1)); // 1 - u1 is in (0, 1]
    return mean + r * std::sin(6.283185307179586 * (1.0 - u2)) * stdDev;
}
