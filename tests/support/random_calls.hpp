// The skeleton of the seeded random tests: calls on images of random bytes,
// each compared bit for bit with its reference (the model, or the library's
// own reads), the first few differences reported with the inputs that gave
// them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "random.hpp"
#include "test_image.hpp"

namespace rgx::test {

// A call's verdict: nullopt when it compares nothing (a call outside the
// contract, made only to see it does not fault), "" when every bit agrees,
// else the first difference and the inputs of the call.
using CallVerdict = std::optional<std::string>;

// For each shape in turn, an image of that shape filled from rng, then up to
// callsPerShape calls of check(image, n) (n counts from 0 on each image),
// each drawing its inputs from rng. Every difference is a failure; after
// five, no more calls are made. Returns the number of calls compared.
template <class Shapes, class Check>
long randomCallsOn(Rng& rng, const Shapes& shapes, int callsPerShape, Check&& check) {
  int failures = 0;
  long compared = 0;
  for (const ImageShape& shape : shapes) {
    TestImage image(shape);
    image.fillRandom(rng);
    for (int n = 0; n < callsPerShape && failures < 5; ++n) {
      const CallVerdict verdict = check(static_cast<const TestImage&>(image), n);
      if (!verdict) continue;
      ++compared;
      if (verdict->empty()) continue;
      ++failures;
      ADD_FAILURE() << *verdict;
    }
  }
  return compared;
}

}  // namespace rgx::test
