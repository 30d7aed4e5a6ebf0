#pragma once
// Small text helpers shared by the CHR encoder and the attribute editors.

#include <cstdint>
#include <string>

// The low 8 bits of n as eight "0"/"1" characters, most significant first;
// any n below 1 gives eight zeros.
std::string Dec2Bin(long n);

// The value of a text of "0"/"1" digits, most significant first.
long Bin2Dec(const std::string& text);

// a - b * (a \ b) with a and b first rounded to whole numbers (halves to even)
// and \ truncating toward zero. b must not round to 0.
long Modulo(double a, double b);
