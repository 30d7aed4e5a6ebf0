#include "screen_data/bin_text.h"

#include <cmath>

std::string Dec2Bin(long n) {
  std::string s(8, '0');
  if (n < 1) return s;
  for (int bit = 0; bit < 8; ++bit) {
    if ((n >> bit) & 1) s[7 - bit] = '1';
  }
  return s;
}

long Bin2Dec(const std::string& text) {
  // Unsigned, so a text longer than the result keeps its low bits instead of
  // overflowing a signed value.
  unsigned long value = 0;
  for (char c : text) value = value * 2 + (c == '1' ? 1 : 0);
  return static_cast<long>(value);
}

long Modulo(double a, double b) {
  long ra = std::lrint(a);
  long rb = std::lrint(b);
  if (rb == 0) return 0;  // division by zero is never asked for; don't trap on it
  return ra - rb * (ra / rb);
}
