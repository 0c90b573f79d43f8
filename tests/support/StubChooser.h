// A stand-in for the desktop's file chooser, first on PATH for this process and the programs it
// starts: it logs each call's arguments, prints the paths the test gave it joined by the separator
// it was asked to use (one a line for kdialog), and exits with the status the test gave it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/PlayerProcess.h"
#include "support/TempDir.h"

class StubChooser {
public:
    // Installs the stub as name ("zenity" or "kdialog") in a folder of dir put first on PATH.
    explicit StubChooser(const TempDir& dir, const std::string& name = "zenity")
        : dir_(dir), path_("PATH", (dir / "bin" + ":" + std::getenv("PATH")).c_str()),
          log_("STUB_LOG", (dir / "stub-log").c_str()),
          answer_("STUB_ANSWER", (dir / "stub-answer").c_str()) {
        std::filesystem::create_directories(dir / "bin");
        Install(name);
        Answer({});
    }

    void Install(const std::string& name) const {
        const std::string path = dir_ / ("bin/" + name);
        std::ofstream(path) << kScript;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_exec |
                                               std::filesystem::perms::others_read);
    }
    // The next calls print these paths and exit with exitCode.
    void Answer(const std::vector<std::string>& paths, int exitCode = 0) {
        std::ofstream out(dir_ / "stub-answer", std::ios::binary);
        for (const std::string& p : paths)
            out << p << '\0';
        exit_.reset();
        exit_.emplace("STUB_EXIT", std::to_string(exitCode).c_str());
    }
    // Each call's arguments, in order.
    std::vector<std::vector<std::string>> Calls() const {
        std::vector<std::vector<std::string>> calls(1);
        const std::string log = ReadWholeFile(dir_ / "stub-log");
        for (std::string::size_type start = 0; start < log.size();) {
            const std::string::size_type end = log.find('\0', start);
            const std::string arg = log.substr(start, end - start);
            start = end + 1;
            if (arg.empty())
                calls.emplace_back();
            else
                calls.back().push_back(arg);
        }
        calls.pop_back();
        return calls;
    }
    static bool Has(const std::vector<std::string>& args, const std::string& arg) {
        return std::find(args.begin(), args.end(), arg) != args.end();
    }

private:
    static constexpr const char* kScript = R"(#!/bin/bash
printf '%s\0' "$@" >> "$STUB_LOG"; printf '\0' >> "$STUB_LOG"
sep=$'\n'
for a in "$@"; do [[ $a == --separator=* ]] && sep=${a#--separator=}; done
mapfile -d '' paths < "$STUB_ANSWER"
out=
for i in "${!paths[@]}"; do ((i)) && out+=$sep; out+=${paths[i]}; done
printf '%s\n' "$out"
exit ${STUB_EXIT:-0}
)";

    const TempDir& dir_;
    ScopedEnv path_;
    ScopedEnv log_;
    ScopedEnv answer_;
    std::optional<ScopedEnv> exit_;
};
