// The program's start for tests that run it in-process: a command line
// parsed into options and an App prepared on the built-in assets, a refusal
// reported as a test failure, or one expected and its message returned.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app.h"
#include "support/session.h"

namespace vl::test {

// The options of a command line the test expects to be accepted.
inline Options options(std::vector<std::string_view> args) {
    auto r = parse_options(args);
    if (auto* e = std::get_if<OptionsError>(&r)) ADD_FAILURE() << e->message;
    return std::get<Options>(r);
}

// The App for `o`, writing what it prints to `out`; null (and a failure)
// when it refuses to start.
inline std::unique_ptr<App> prepare(const Options& o, std::ostream& out) {
    auto r = App::prepare(o, assets(), out);
    if (auto* e = std::get_if<std::string>(&r)) {
        ADD_FAILURE() << *e;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<App>>(r));
}

// The one line the App gives when it refuses to start for `o`; empty (and a
// failure) when it starts after all.
inline std::string refusal(const Options& o) {
    std::ostringstream out;
    auto r = App::prepare(o, assets(), out);
    if (auto* e = std::get_if<std::string>(&r)) return *e;
    ADD_FAILURE() << "the App started";
    return {};
}

}  // namespace vl::test
