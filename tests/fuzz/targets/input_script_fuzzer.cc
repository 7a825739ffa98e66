// libFuzzer target: any bytes as an input script, held to the checks every
// parse must pass (tests/fuzz/parser_checks.h). A failed check aborts with
// the reason, and libFuzzer keeps the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/parser_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string bad = vl::fuzz::check_script(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bad.empty()) {
        std::fprintf(stderr, "input script check failed: %s\n", bad.c_str());
        std::abort();
    }
    return 0;
}
