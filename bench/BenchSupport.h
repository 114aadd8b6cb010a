// Shared helpers of the benchmark programs: result rows, medians and a collecting reporter.
//
// Every program prints its findings as lines the ./bench script gathers into one table:
//   ROW|<row>|<what>|<measured>|<target>|PASS or MISS
//   INFO|<row>|<text>
// The Google Benchmark console output goes to stderr, so stdout holds only those lines.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// Prints one row of the table.
inline void Row(const std::string& row, const std::string& what, const std::string& measured,
                const std::string& target, bool pass) {
    std::printf("ROW|%s|%s|%s|%s|%s\n", row.c_str(), what.c_str(), measured.c_str(), target.c_str(),
                pass ? "PASS" : "MISS");
    std::fflush(stdout);
}

/// Prints a row that has no target: a figure reported beside the others.
inline void Note(const std::string& row, const std::string& what, const std::string& measured) {
    std::printf("ROW|%s|%s|%s|reported|-\n", row.c_str(), what.c_str(), measured.c_str());
    std::fflush(stdout);
}

/// Prints a line of detail under a row.
inline void Info(const std::string& row, const std::string& text) {
    std::printf("INFO|%s|%s\n", row.c_str(), text.c_str());
    std::fflush(stdout);
}

/// printf into a std::string.
template <typename... A> std::string Fmt(const char* format, A... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

/// The median of `v` (the mean of the middle two for an even count); 0 when empty.
inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// In a forked child: becomes `cmd` (a program's path and its arguments), or exits with 127.
[[noreturn]] inline void ExecCommand(const std::vector<std::string>& cmd) {
    std::vector<char*> argv;
    for (const std::string& a : cmd)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

/// Splits the arguments from `from` on, "-- A ... -- B ...", into the commands A and B.
inline std::vector<std::vector<std::string>> Commands(int argc, char** argv, int from) {
    std::vector<std::vector<std::string>> out;
    for (int i = from; i < argc; ++i) {
        if (std::string(argv[i]) == "--")
            out.emplace_back();
        else if (!out.empty())
            out.back().push_back(argv[i]);
    }
    return out;
}

/// One benchmark's median over its repetitions: real time per iteration in microseconds and
/// the medians of its counters.
struct Result {
    double Micros = 0;
    std::map<std::string, double> Counters;
    bool Found = false;
};

/// A console reporter (to stderr) that also keeps the median aggregate of every benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {
        SetOutputStream(&std::cerr);
        SetErrorStream(&std::cerr);
    }

    void ReportRuns(const std::vector<Run>& reports) override {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred) {
                errors_[r.run_name.function_name] = r.error_message;
                continue;
            }
            // With one repetition there is no aggregate: the single run is its own median.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && !(r.run_type == Run::RT_Iteration && r.repetitions <= 1))
                continue;
            // Keyed by the name given at registration, without the run's settings.
            Result& res = results_[r.run_name.function_name];
            res.Found = true;
            res.Micros = r.GetAdjustedRealTime() * ToMicros(r.time_unit);
            for (const auto& [name, counter] : r.counters)
                res.Counters[name] = counter.value;
        }
    }

    /// The median result of benchmark `name` (as Google Benchmark names it).
    Result Get(const std::string& name) const {
        auto it = results_.find(name);
        if (it == results_.end()) {
            std::fprintf(stderr, "bench: no result for %s\n", name.c_str());
            return {};
        }
        return it->second;
    }
    const std::map<std::string, std::string>& Errors() const { return errors_; }

private:
    static double ToMicros(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            return 1e6;
        }
        return 1;
    }
    std::map<std::string, Result> results_;
    std::map<std::string, std::string> errors_;
};

/// Runs the registered benchmarks with `repetitions` repetitions in random interleaved order
/// (so the two sides of a ratio alternate) unless the command line says otherwise.
inline void RunAll(int argc, char** argv, CollectingReporter& reporter, int repetitions) {
    std::vector<std::string> own = {
        "bench", "--benchmark_repetitions=" + std::to_string(repetitions),
        "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"};
    std::vector<char*> args;
    for (auto& s : own)
        args.push_back(s.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace bench
