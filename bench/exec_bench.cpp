// exec_bench ROUNDS WHAT [--under MS] [--memory-under KB] -- PROGRAM ARGS...
// -- FLOOR ARGS...: the wall time of PROGRAM from exec to exit against
// FLOOR's, the two taking turns, standard output thrown away. Prints the
// medians and the ratio with its spread, and PROGRAM's peak memory; fails
// where the median time or the peak memory passes its bound.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The largest resident set of any run, in KiB.
long peakKb = 0;

double RunMs(char *const argv[])
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "exec_bench: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "exec_bench: %s failed\n", argv[0]);
        std::exit(2);
    }
    peakKb = std::max(peakKb, static_cast<long>(usage.ru_maxrss));
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 3;
    double underMs = 0;
    long underKb = 0;
    for (; first + 1 < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (std::strcmp(argv[first], "--under") == 0) {
            underMs = std::atof(argv[first + 1]);
        } else if (std::strcmp(argv[first], "--memory-under") == 0) {
            underKb = std::atol(argv[first + 1]);
        } else {
            break;
        }
    }
    if (argc < first + 3 || std::strcmp(argv[first], "--") != 0) {
        std::fputs("usage: exec_bench ROUNDS WHAT [--under MS] [--memory-under KB] -- PROGRAM "
                   "ARGS... -- FLOOR ARGS...\n",
                   stderr);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char *what = argv[2];
    std::vector<char *> program;
    std::vector<char *> floor;
    std::vector<char *> *into = &program;
    for (int i = first + 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            into = &floor;
            continue;
        }
        into->push_back(argv[i]);
    }
    program.push_back(nullptr);
    floor.push_back(nullptr);
    std::vector<double> mine;
    std::vector<double> base;
    std::vector<double> ratios;
    long programKb = 0;
    for (int round = 0; round < rounds; ++round) {
        peakKb = 0;
        mine.push_back(RunMs(program.data()));
        programKb = std::max(programKb, peakKb);
        base.push_back(RunMs(floor.data()));
        ratios.push_back(mine.back() / base.back());
    }
    std::printf("%-22s %.2f ms; floor %.2f ms\n", what, Median(mine), Median(base));
    std::printf("%-22s %.2fx its floor (min %.2fx, max %.2fx over %d rounds)\n", what,
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), rounds);
    std::printf("%-22s peak memory %.1f MiB\n", what, static_cast<double>(programKb) / 1024);
    if (underMs > 0 && Median(mine) >= underMs) {
        std::printf("%-22s FAILS: over its limit of %.0f ms\n", what, underMs);
        return 1;
    }
    if (underKb > 0 && programKb >= underKb) {
        std::printf("%-22s FAILS: over its memory limit of %.1f MiB\n", what,
                    static_cast<double>(underKb) / 1024);
        return 1;
    }
    return 0;
}
