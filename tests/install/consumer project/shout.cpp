/*
 * Upper-cases byte by byte through unsigned char, because std::toupper is undefined for most
 * negative values.
 */
#include "shout.h"

#include <cctype>
#include <iostream>

void SHOUT(const std::string& text) {
  for (char ch : text) std::cout << static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::cout << "!\n";
}
