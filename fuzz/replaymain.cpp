// The entry of a fuzz target built without the fuzzing engine: it hands each
// file named on the command line to the target, once. The ordinary build makes
// every target this way, so a target that no longer compiles or links is found
// by the build, and a finding's input can be replayed under a debugger.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: the input cannot be read\n", argv[i]);
      return 2;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty file still hands the target a valid pointer, as the fuzzing
    // engine does: the targets may copy zero bytes from it.
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
  }
  return 0;
}
