// The soak programs' command lines: numbers in a range, option values, and the usage on error.
#include "soak/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

const char* programName = "";
const char* usageLines = "";

} // namespace

void SetUsage(const char* program, const char* usage) {
    programName = program;
    usageLines = usage;
}

void Usage(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s", programName, why.c_str(), usageLines);
    std::exit(2);
}

long long Number(const char* s, long long lo, long long hi, const char* name) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || *end || v < lo || v > hi)
        Usage(std::string("bad value for ") + name);
    return v;
}

const char* Value(int argc, char** argv, int& i) {
    if (i + 1 >= argc)
        Usage(std::string("missing value for ") + argv[i]);
    return argv[++i];
}

} // namespace cli
