#pragma once

// The shared pseudo-random source of the particle stages, on lrand48.
namespace randomvalue {

int nextInt();  // 0 to 2^31 - 1
// 0 to n - 1; 0 for n < 1, which has no range to draw from.
int nextInt(int n);
float nextFloat();  // 0 to about 1.00001
bool nextBool();
// The boolean for one generator output; nextBool() is fromRaw(lrand48()).
inline bool boolFromRaw(long raw) {
  return raw <= 0x3FFFFFFE;
}

}  // namespace randomvalue
