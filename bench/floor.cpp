// floor SCRIPT OUTPUT: the least work any translation run must do, written as
// an ordinary program would write it. It reads each line, drops its tabs,
// echoes it with a line feed and a flush, keeps it, and at the end writes
// every kept line to the output file. The benchmark compares trundlet with it.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: floor SCRIPT OUTPUT\n";
    return 2;
  }
  // The same console set-up as the translator: each line is flushed by itself.
  std::ios::sync_with_stdio(false);
  std::ifstream in(argv[1]);
  if (!in) return 1;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    line.erase(std::remove(line.begin(), line.end(), '\t'), line.end());
    std::cout << line << '\n' << std::flush;
    lines.push_back(std::move(line));
  }
  in.close();
  std::ofstream out(argv[2]);
  for (const std::string& kept : lines) out << kept << '\n';
  return out ? 0 : 1;
}
