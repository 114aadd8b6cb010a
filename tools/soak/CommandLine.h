// The soak programs' command lines: numbers in a range, option values, and the usage on error.
#pragma once

#include <string>

namespace cli {

/// Names the program and its usage lines (each starting "usage: " or aligned under it) for
/// Usage; call once, before reading the arguments.
void SetUsage(const char* program, const char* usage);
/// Prints why the command line is wrong, then the usage, and ends the program with status 2.
[[noreturn]] void Usage(const std::string& why);
/// The whole decimal number `s` if it lies in [lo, hi]; else Usage, naming the option `name`.
long long Number(const char* s, long long lo, long long hi, const char* name);
/// The value of the option at argv[i], which is the next argument (i moves on to it); Usage
/// when the option is the last one.
const char* Value(int argc, char** argv, int& i);

} // namespace cli
