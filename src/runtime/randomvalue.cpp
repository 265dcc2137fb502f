/*
 * The shared random source wraps lrand48, which a load handler seeds from the current time.
 */
#include "runtime/randomvalue.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runtime/bootstrap.h"

namespace {

void seed(JNIEnv*) {
  srand48(static_cast<long>(time(nullptr)));
}

const int sHandlers = bootstrap::registerOnLoadHandler(seed);

float scale() {
  // Marginally above 2^-31, so results reach slightly past 1.
  const unsigned bits = 0x30000054u;
  float value;
  // memcpy turns the bit pattern into a float without breaking aliasing rules.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

namespace randomvalue {

int nextInt() {
  return static_cast<int>(lrand48());
}

int nextInt(int n) {
  return n > 0 ? static_cast<int>(lrand48() % n) : 0;
}

float nextFloat() {
  // The draw becomes a float before scaling, so large values lose their low bits.
  return static_cast<float>(lrand48()) * scale();
}

bool nextBool() {
  return boolFromRaw(lrand48());
}

}  // namespace randomvalue
