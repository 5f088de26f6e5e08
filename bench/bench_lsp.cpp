// bench_lsp TINTORA-CLI [ROUNDS]: tintora-cli lsp as an editor drives it,
// over pipes: the wall time from didOpen of a 5,000-line stylesheet with two
// themes to its diagnostics, and from a one-character change to the next,
// against a floor taking turns with it: discovering and judging the same
// sheet's pairs in this process, the least a server could do. Then the
// server's resident memory for the document, against the document's size.

#include "Output.h"
#include "lsp/Transport.h"

#include "Discovery.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", value & 0xFFFFFFu);
    return text;
}

// A component framework's stylesheet: a light and a dark theme of custom
// properties, components painting with their own, variants setting them.
std::string Sheet()
{
    unsigned seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::string css = ":root {\n";
    for (int i = 0; i < 200; ++i) {
        css += "  --c" + std::to_string(i) + ": " + Hex(next()) + ";\n";
    }
    css += "  --body-color: #212529;\n  --body-bg: #fff;\n}\n.dark {\n";
    for (int i = 0; i < 200; ++i) {
        css += "  --c" + std::to_string(i) + ": " + Hex(next()) + ";\n";
    }
    css += "  --body-color: #dee2e6;\n  --body-bg: #212529;\n}\n"
           "body { color: var(--body-color); background-color: var(--body-bg); }\n";
    for (int k = 0; k < 122; ++k) {
        const std::string c = ".comp" + std::to_string(k);
        const std::string n = "--comp" + std::to_string(k);
        css += c + " {\n  " + n + "-color: var(--c" + std::to_string(k % 200) + ");\n  " + n +
               "-bg: var(--c" + std::to_string((k * 7) % 200) + ");\n  color: var(" + n +
               "-color);\n  background-color: var(" + n + "-bg);\n  border: 1px solid var(" + n +
               "-bg);\n  padding: 1rem;\n}\n";
        css += c + ":hover {\n  background-color: var(" + n + "-hover-bg, var(" + n + "-bg));\n}\n";
        css += c + ":focus-visible {\n  outline: 2px solid var(--c" + std::to_string(k % 50) +
               ");\n}\n";
        for (int v = 0; v < 4; ++v) {
            css += c + "-v" + std::to_string(v) + " {\n  " + n + "-color: " + Hex(next()) +
                   ";\n  " + n + "-bg: " + Hex(next()) + ";\n  " + n + "-hover-bg: " + Hex(next()) +
                   ";\n}\n";
        }
        css += c + " " + c + "-title {\n  color: var(--c" + std::to_string((k + 3) % 200) +
               ");\n  font-weight: 700;\n}\n";
    }
    return css;
}

class Client {
public:
    explicit Client(const char *cli)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            std::exit(2);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char lsp[] = "lsp";
        char *argv[] = {const_cast<char *>(cli), lsp, nullptr};
        if (posix_spawn(&pid_, cli, &actions, nullptr, argv, environ) != 0) {
            std::fprintf(stderr, "bench_lsp: cannot start %s\n", cli);
            std::exit(2);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }

    void Send(const json &message)
    {
        const std::string bytes = Lsp::Framed(message.dump());
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = ::write(to_, bytes.data() + at, bytes.size() - at);
            if (wrote <= 0) {
                std::fputs("bench_lsp: the server stopped reading\n", stderr);
                std::exit(2);
            }
            at += static_cast<std::size_t>(wrote);
        }
    }

    // The next message with this method, or the answer to this id; within 30 s.
    json Wait(const std::string &method, int id = -1)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        for (;;) {
            while (std::optional<Lsp::Frame> frame = reader_.Next()) {
                if (!frame->body) {
                    continue;
                }
                json message = json::parse(*frame->body);
                if ((id >= 0 && message.value("id", -2) == id) ||
                    (id < 0 && message.value("method", "") == method)) {
                    return message;
                }
            }
            pollfd ready{from_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            char chunk[65536];
            ssize_t got = 0;
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
                (got = ::read(from_, chunk, sizeof chunk)) <= 0) {
                std::fputs("bench_lsp: no answer within 30 s\n", stderr);
                std::exit(2);
            }
            reader_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
        }
    }

    // Resident memory, kB, once the server is done with what it was sent
    // (it has answered a request after it): then, and the most so far.
    std::pair<long, long> Idle()
    {
        Send({{"jsonrpc", "2.0"}, {"id", ++asked_}, {"method", "bench/idle"}});
        Wait("", asked_);
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        long rss = 0;
        long hwm = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) {
                rss = std::atol(line.c_str() + 6);
            } else if (line.rfind("VmHWM:", 0) == 0) {
                hwm = std::atol(line.c_str() + 6);
            }
        }
        return {rss, hwm};
    }

    int Finish()
    {
        Send({{"jsonrpc", "2.0"}, {"id", 999999}, {"method", "shutdown"}});
        Wait("", 999999);
        Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
        ::close(to_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
    }

private:
    pid_t pid_ = 0;
    int to_ = -1;
    int from_ = -1;
    int asked_ = 0;
    Lsp::MessageReader reader_;
};

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Print(const char *what, const std::vector<double> &measured, const std::vector<double> &floor,
           double limit)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        ratios.push_back(measured[i] / floor[i]);
    }
    std::printf("%-44s %8.1f ms (%.1f-%.1f)  floor %6.1f ms  %5.2fx (%.2f-%.2f)  limit %.0f ms%s\n",
                what, Median(measured), *std::min_element(measured.begin(), measured.end()),
                *std::max_element(measured.begin(), measured.end()), Median(floor), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), limit,
                Median(measured) <= limit ? "" : "  OVER");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: bench_lsp TINTORA-CLI [ROUNDS]\n", stderr);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string sheet = Sheet();
    const long lines = std::count(sheet.begin(), sheet.end(), '\n');
    // The character changed: the first theme colour's last digit.
    const std::size_t digit = sheet.find(';') - 1;

    Client client(argv[1]);
    client.Send({{"jsonrpc", "2.0"},
                 {"id", 0},
                 {"method", "initialize"},
                 {"params", {{"processId", nullptr}, {"capabilities", json::object()}}}});
    client.Wait("", 0);
    client.Send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    // Memory held for an open document: resident once it is open, less
    // resident once the one before was closed (the code it runs paged in
    // by then).
    long closed = -1;
    std::vector<double> held;

    std::vector<double> open, change, floor;
    std::size_t failing = 0;
    long peak = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string uri = "file:///bench/dist" + std::to_string(round) + ".css";
        auto start = Clock::now();
        client.Send({{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params",
                      {{"textDocument",
                        {{"uri", uri}, {"languageId", "css"}, {"version", 1}, {"text", sheet}}}}}});
        failing = client.Wait("textDocument/publishDiagnostics")["params"]["diagnostics"].size();
        open.push_back(Ms(start));
        if (closed >= 0) {
            held.push_back(static_cast<double>(client.Idle().first - closed));
        }

        const std::string now(1, sheet[digit] == '0' ? '1' : '0');
        start = Clock::now();
        client.Send({{"jsonrpc", "2.0"},
                     {"method", "textDocument/didChange"},
                     {"params",
                      {{"textDocument", {{"uri", uri}, {"version", 2}}},
                       {"contentChanges",
                        {{{"range",
                           {{"start", {{"line", 1}, {"character", digit - sheet.find('\n') - 1}}},
                            {"end", {{"line", 1}, {"character", digit - sheet.find('\n')}}}}},
                          {"text", now}}}}}}});
        client.Wait("textDocument/publishDiagnostics");
        change.push_back(Ms(start));
        peak = std::max(peak, client.Idle().second);

        client.Send({{"jsonrpc", "2.0"},
                     {"method", "textDocument/didClose"},
                     {"params", {{"textDocument", {{"uri", uri}}}}}});
        client.Wait("textDocument/publishDiagnostics");
        closed = client.Idle().first;

        // The floor, in turn: the same sheet's pairs discovered and judged.
        start = Clock::now();
        const Discovery discovery = DiscoverPairs(sheet, "/bench/dist.css");
        std::size_t judged = 0;
        for (const FoundPair &found : discovery.pairs) {
            const DiscoveredPair pair = discovery.Pair(found);
            judged += Judged(pair, pair.mode, false, Precision::Full).holds ? 0 : 1;
        }
        floor.push_back(Ms(start));
        if (judged != failing) {
            std::fprintf(stderr, "bench_lsp: %zu failing pairs, the server said %zu\n", judged,
                         failing);
            return 2;
        }
    }
    const int status = client.Finish();
    std::printf("a stylesheet of %ld lines (%zu bytes), two themes, %zu failing pairs, %d rounds\n",
                lines, sheet.size(), failing, rounds);
    Print("didOpen to its diagnostics", open, floor, 500);
    Print("a one-character change to its diagnostics", change, floor, 200);
    const double size = static_cast<double>(sheet.size()) / 1024;
    const double kept = held.empty() ? 0 : Median(held);
    std::printf("resident memory held for the open document: %+.0f kB, %.1fx its %.0f kB (limit "
                "10x)%s; at most %ld kB resident in all\n",
                kept, kept / size, size, kept / size <= 10 ? "" : "  OVER", peak);
    return status == 0 ? 0 : 2;
}
