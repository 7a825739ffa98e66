// The input-script and command-line parsers under tens of thousands of
// seeded malformed inputs (VORLUMEN_FUZZ_RUNS and VORLUMEN_FUZZ_SEED change
// how many and which), each held to the checks of parser_checks.h; then a
// sample of the rejected ones given to the real program, which must answer
// each with exit code 2 and one line on standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz/mutator.h"
#include "fuzz/parser_checks.h"
#include "support/files.h"

namespace vl::fuzz {
namespace {

namespace fs = std::filesystem;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    if (const char* v = std::getenv(name)) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(v, &end, 10);
        if (end != v && *end == '\0') return n;
        ADD_FAILURE() << name << "='" << v << "' is not a whole number";
    }
    return fallback;
}
std::uint64_t runs() { return env_number("VORLUMEN_FUZZ_RUNS", 40'000); }
std::uint64_t seed() { return env_number("VORLUMEN_FUZZ_SEED", 1); }

// Valid scripts to start from: every form of line the format has.
const std::vector<std::string> kScripts = {
    "# FRAME KEY down|up|tap\n20 Z tap\n240 Right down\n300 Right up\n"
    "400 touch 0 600 240 down\n402 touch 0 600 240 up\n",
    "1 X down # held from the start\r\n\r\n2 X up\r\n3 Left tap\n3 Up tap\n",
    "7 touch 3 -1.5 1e2 move\n\t5  G\tdown\n6 Down up\n100 touch 1 0.25 479.75 down",
    "",
};

// Inputs the real program must reject.
struct Rejected {
    std::vector<std::string> args;
    std::string script;  // written to a file and passed with --input when not empty
    bool before_start = true;  // rejected before the game is built: nothing on standard output
};

TEST(ParserFuzz, MalformedScriptsAreRejectedWithOneLineNamingFileAndLine) {
    Mutator m(seed());
    std::uint64_t rejected = 0;
    for (std::uint64_t i = 0; i < runs(); ++i) {
        std::string text;
        if (i % 8 == 7) {
            for (int l = 0; l < 3; ++l) text += m.token_line() + "\n";
        } else {
            text = m.mutate(m.pick(kScripts));
        }
        const std::string bad = check_script(text);
        ASSERT_EQ(bad, "") << "script \"" << escaped(text) << "\"";
        rejected += std::holds_alternative<ScriptError>(InputScript::parse(text, kScriptName));
    }
    // Most inputs are broken, but not all: both paths were taken.
    EXPECT_GT(rejected, runs() / 4);
    EXPECT_LT(rejected, runs());
}

TEST(ParserFuzz, MalformedCommandLinesAreRejectedWithOneLine) {
    Mutator m(seed() + 1);
    const std::vector<std::string> names = option_names();
    ASSERT_GT(names.size(), 10u) << "--help lists the options";
    std::uint64_t rejected = 0;
    for (std::uint64_t i = 0; i < runs(); ++i) {
        const std::vector<std::string> args = m.arguments(names);
        const std::string bad = check_options(args);
        if (!bad.empty()) {
            std::string shown;
            for (const auto& a : args) shown += " \"" + escaped(a) + "\"";
            FAIL() << bad << "\n  arguments:" << shown;
        }
        std::vector<std::string_view> views(args.begin(), args.end());
        rejected += std::holds_alternative<OptionsError>(parse_options(views));
    }
    EXPECT_GT(rejected, runs() / 4);
    EXPECT_LT(rejected, runs());
}

TEST(ParserFuzz, EchoedControlCharactersAreWrittenAsEscapes) {
    auto options = parse_options(std::vector<std::string_view>{"--platform", "a\nb"});
    ASSERT_TRUE(std::holds_alternative<OptionsError>(options));
    EXPECT_EQ(std::get<OptionsError>(options).message, "--platform: 'a\\x0ab' is not one of desktop, android");

    auto script = InputScript::parse("1 Z tap\n5 Z \x1b[2Jdown\r\n", "in.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(script));
    EXPECT_EQ(std::get<ScriptError>(script).message, "in.txt:2: key action '\\x1b[2Jdown' is not down, up or tap");
}

#ifdef VORLUMEN_EXECUTABLE

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the program with `args`; a run that takes over a minute is killed.
Outcome run_program(const std::vector<std::string>& args, const fs::path& dir) {
    const fs::path out = dir / "stdout", err = dir / "stderr";
    std::vector<char*> argv;
    std::string exe = VORLUMEN_EXECUTABLE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
        alarm(60);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = test::slurp(out);
    r.err = test::slurp(err);
    return r;
}

TEST(ParserFuzz, TheProgramAnswersRejectedInputWithExitCode2AndOneLine) {
    const test::TempDir temp;
    const fs::path& dir = temp.path;

    // Rejected inputs of both kinds, drawn the same way as above.
    std::vector<Rejected> cases;
    Mutator m(seed() + 2);
    const std::vector<std::string> names = option_names();
    while (cases.size() < 40) {
        std::vector<std::string> args = m.arguments(names);
        std::vector<std::string_view> views(args.begin(), args.end());
        if (std::holds_alternative<OptionsError>(parse_options(views))) cases.push_back({args, {}});
    }
    while (cases.size() < 80) {
        std::string text = m.mutate(m.pick(kScripts));
        if (std::holds_alternative<ScriptError>(InputScript::parse(text, kScriptName))) cases.push_back({{}, text});
    }

    // Every error about a file names it, whatever bytes its name holds.
    const std::string broken = (dir / "no" / "such\ndir\x1b[2J").string();
    cases.push_back({{"--headless", "--frames", "1", "--input", broken + "/in.txt"}, {}});
    cases.push_back({{"--headless", "--frames", "1", "--seed", "1", "--trace", broken + "/t.jsonl"}, {}});
    cases.push_back({{"--headless", "--frames", "1", "--seed", "1", "--record", broken + "/r.txt"}, {}});
    cases.push_back({{"--contact-sheet", broken + "/sheet.png"}, {}});
    // (A picture is found unwritable only once its frame is drawn, after the seed is printed.)
    cases.push_back(
        {{"--headless", "--frames", "1", "--seed", "1", "--screenshot", "1:" + broken + "/s.png"}, {}, false});

    for (const Rejected& c : cases) {
        std::vector<std::string> args = c.args;
        std::string shown;
        if (!c.script.empty() || c.args.empty()) {
            const fs::path script = dir / std::string(kScriptName);
            test::spit(script, c.script);
            args = {"--headless", "--frames", "1", "--seed", "1", "--input", script.string()};
            shown = "script \"" + escaped(c.script) + "\"";
        } else {
            for (const auto& a : args) shown += " \"" + escaped(a) + "\"";
        }
        const Outcome r = run_program(args, dir);
        EXPECT_EQ(r.code, 2) << shown << "\n  stderr: " << escaped(r.err);
        if (c.before_start) {
            EXPECT_EQ(r.out, "") << shown;
        }
        const bool one_line = !r.err.empty() && r.err.back() == '\n' && r.err.find('\n') == r.err.size() - 1;
        EXPECT_TRUE(one_line) << shown << "\n  stderr: " << escaped(r.err);
        if (one_line) {
            EXPECT_EQ(check_message(std::string_view(r.err).substr(0, r.err.size() - 1)), "") << shown;
        }
    }
}

#endif

}  // namespace
}  // namespace vl::fuzz
