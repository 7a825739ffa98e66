// libFuzzer target: any bytes as a command line, cut into arguments at NUL
// bytes (as argv arrives), held to the checks every parse must pass
// (tests/fuzz/parser_checks.h). A failed check aborts with the reason.
#include <cstdio>
#include <cstdlib>

#include "fuzz/parser_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) args.push_back(arg);
    const std::string bad = vl::fuzz::check_options(args);
    if (!bad.empty()) {
        std::fprintf(stderr, "command line check failed: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
