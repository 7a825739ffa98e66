// Writes the manual page vorlumen.6 from the --help text, so the two say the
// same. Run by the build; what `cmake --install` puts under share/man/man6.
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/options.h"

namespace {

// A line of text as roff reads it: backslashes and hyphens written out, and a
// line that would start with a request made plain.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vorlumen_manpage FILE\n";
        return 2;
    }
    std::vector<std::string> lines;
    std::istringstream help(vl::usage_text());
    for (std::string l; std::getline(help, l);) lines.push_back(l);

    std::ostringstream man;
    man << ".TH VORLUMEN 6 \"\" \"" << roff(vl::version_text()) << "\" \"Games\"\n"
        << ".SH NAME\nvorlumen \\- one boss battle: pick your moves, then dodge\n"
        << ".SH SYNOPSIS\n.B vorlumen\n[\\fIoptions\\fR]\n";
    // The text's parts in order: the usage line, what the program does, the
    // options (an option at two spaces, its words from column 24, more lines
    // of them indented), then paragraphs each opened by "Word:".
    std::size_t i = 1;
    man << ".SH DESCRIPTION\n";
    for (; i < lines.size() && !lines[i].empty(); ++i) man << roff(lines[i]) << '\n';
    man << ".SH OPTIONS\n";
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("  -", 0) == 0) {
            const std::size_t gap = l.find("  ", 2);
            man << ".TP\n.B " << roff(trim(l.substr(0, gap))) << '\n';
            if (gap != std::string::npos) man << roff(trim(l.substr(gap))) << '\n';
        } else {
            man << roff(trim(l)) << '\n';
        }
    }
    for (; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty()) continue;
        const std::size_t colon = l.find(": ");
        if (colon != std::string::npos && (i == 0 || lines[i - 1].empty())) {
            std::string head = l.substr(0, colon);
            for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::string body = l.substr(colon + 2);
            body[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
            man << ".SH " << roff(head) << '\n' << roff(body) << '\n';
        } else {
            man << roff(l) << '\n';
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << man.str();
    out.close();
    if (!out) {
        std::cerr << "vorlumen_manpage: cannot write " << argv[1] << '\n';
        return 2;
    }
    return 0;
}
