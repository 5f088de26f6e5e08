// startup_bench ROUNDS PROGRAM FLOOR: start-up, memory and idle CPU of PROGRAM
// against FLOOR on the current X display, the two interleaved. Start-up runs
// from the spawn until the window's centre, at the centre of an empty black
// screen, shows painted pixels; memory is the resident set once idle; idle CPU
// is what it uses over the two seconds after that.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures a program and a floor in turn on a live X screen, then prints medians with their
// spread. Measure spawns one of them, polls the pixel at the screen's centre until it lights up,
// samples /proc for memory and CPU time, ends the process and waits for the pixel to go dark. That
// wait matters to the next start, which is refused while the centre is still lit. main keeps one
// Sample a round for each side and compares samples of the same round.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double startMs = 0;
    double residentMiB = 0;
    double idleCpuPercent = 0;
};

// The kernel gives this figure in kB, so 51200 becomes 50 MiB. A status file without the line
// gives 0.
double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program's name stands in brackets and may itself hold spaces or brackets, so the text is
    // cut after the last one. What follows starts at field 3, which is where the loop starts
    // counting.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        // Fields 14 and 15 are the user and system time, in clock ticks.
        if (i == 14 || i == 15) {
            ticks += std::stol(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Window 0 stands for the whole screen. A grey value up to 32 still counts as empty, so a nearly
// black background does not pass for a window.
bool Painted(QScreen *screen, QPoint centre)
{
    const QImage pixel = screen->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
    return !pixel.isNull() && qGray(pixel.pixel(0, 0)) > 32;
}

bool Measure(const char *program, QScreen *screen, Sample *sample)
{
    const QPoint centre = screen->geometry().center();
    if (Painted(screen, centre)) {
        std::fprintf(stderr, "the screen is not empty before the start\n");
        return false;
    }
    char *const arguments[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0) {
        std::perror(program);
        return false;
    }
    bool painted = false;
    // The loop polls without sleeping, so the start time is as fine as one screen grab allows. It
    // gives up after ten seconds.
    while (!painted && Clock::now() - start < std::chrono::seconds(10)) {
        painted = Painted(screen, centre);
    }
    // Taken before the pauses below, which would otherwise count as start-up.
    sample->startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (painted) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sample->residentMiB = ResidentMiB(pid);
        const double before = CpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // CPU seconds over two seconds of wall time, as a share of one core: 0.02 s is 1 %.
        sample->idleCpuPercent = (CpuSeconds(pid) - before) / 2.0 * 100.0;
    }
    // The process is ended whether or not its window appeared, and waitpid then clears its entry
    // from the process table.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Until the screen is empty again.
    while (Painted(screen, centre)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!painted) {
        std::fprintf(stderr, "%s: no window within 10 seconds\n", program);
    }
    return painted;
}

struct Summary {
    double median;
    double low;
    double high;
};

// Works on its own copy and needs at least one value. With an even number of values the median is
// the upper of the middle two.
Summary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform has to be chosen before QGuiApplication is made; grabbing the X screen needs
    // xcb.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc != 4) {
        std::fputs("usage: startup_bench ROUNDS PROGRAM FLOOR\n", stderr);
        return 2;
    }
    // A count of 0, or text that is no number, still gives one round, so the summaries have a
    // value to work on.
    const int rounds = std::max(1, std::atoi(argv[1]));
    const char *programs[] = {argv[2], argv[3]};
    int qtArguments = 1;
    QGuiApplication application(qtArguments, argv);
    QScreen *screen = QGuiApplication::primaryScreen();

    // Index 0 is the program and index 1 the floor, here and in the arrays below.
    std::vector<Sample> samples[2];
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            Sample sample;
            if (!Measure(programs[which], screen, &sample)) {
                // One failed measurement ends the run, which keeps both lists equally long for the
                // comparison by round.
                return 1;
            }
            samples[which].push_back(sample);
            std::printf("round %2d %-8s start %6.1f ms  resident %5.1f MiB  idle CPU %.1f %%\n",
                        round + 1, which == 0 ? "program" : "floor", sample.startMs,
                        sample.residentMiB, sample.idleCpuPercent);
        }
    }

    std::vector<double> ratios;
    std::vector<double> extra;
    std::vector<double> starts[2];
    std::vector<double> resident[2];
    std::vector<double> idle;
    for (int round = 0; round < rounds; ++round) {
        // Ratio and extra memory are taken within a round and summed up afterwards, so their
        // medians can differ from a ratio or difference of the printed medians.
        ratios.push_back(samples[0][round].startMs / samples[1][round].startMs);
        extra.push_back(samples[0][round].residentMiB - samples[1][round].residentMiB);
        idle.push_back(samples[0][round].idleCpuPercent);
        for (int which = 0; which < 2; ++which) {
            starts[which].push_back(samples[which][round].startMs);
            resident[which].push_back(samples[which][round].residentMiB);
        }
    }
    const Summary ratio = Summarise(ratios);
    const Summary more = Summarise(extra);
    const Summary program = Summarise(starts[0]);
    const Summary floor = Summarise(starts[1]);
    const Summary programMemory = Summarise(resident[0]);
    const Summary floorMemory = Summarise(resident[1]);
    const Summary idleCpu = Summarise(idle);
    std::printf(
        "\nstart-up               %.1f ms (min %.1f, max %.1f); bare window %.1f ms (min %.1f, "
        "max %.1f)\n",
        program.median, program.low, program.high, floor.median, floor.low, floor.high);
    std::printf("start-up               %.2fx its floor (min %.2fx, max %.2fx over %d rounds)\n",
                ratio.median, ratio.low, ratio.high, rounds);
    std::printf("resident memory        %.1f MiB; bare window %.1f MiB\n", programMemory.median,
                floorMemory.median);
    std::printf("resident memory        %+.2f MiB over its floor (min %+.2f, max %+.2f)\n",
                more.median, more.low, more.high);
    std::printf("idle CPU               %.1f %% (max %.1f %%)\n", idleCpu.median, idleCpu.high);
    return 0;
}
