#pragma once
// A private program home for the start-up runs: the built data copied into a
// temporary folder, and registry, lock and desktop-data folders beside it, so a
// run never touches the user's own settings.
#include <string>

class BenchHome {
 public:
  explicit BenchHome(const std::string& builtData);
  ~BenchHome();
  const std::string& Dir() const { return home_; }

 private:
  std::string root_;
  std::string home_;
};
