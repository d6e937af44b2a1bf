// The glimmer executable: the game in a desktop window, or a headless run
// driven by a script.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "hosts/command_line.h"
#include "hosts/desktop/headless_run.h"
#include "hosts/desktop/memory_policy.h"
#include "hosts/desktop/report.h"
#include "hosts/desktop/window_run.h"
#include "hosts/session.h"

namespace {

// Output that cannot be written is reported, not fatal: a closed pipe gives an
// error to report instead of SIGPIPE. A standard stream the process was started
// without is held by a read-only /dev/null, so that writes to it fail (and are
// reported) and no file the game opens later takes its number and its output.
void makeOutputFailuresReportable() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    desktop::returnLargeBlocksToSystem();
    makeOutputFailuresReportable();
    hosts::CommandLine cl;
    std::string error;
    if (!hosts::parseCommandLine(argc, argv, &cl, &error)) {
        desktop::printError(error);
        return 1;
    }
    if (cl.help || cl.version) {
        std::fputs(cl.help ? hosts::kHelp : hosts::kVersion, stdout);
        return 0;
    }
    if (const std::string problem = hosts::assetsFolderProblem(cl.assets); !problem.empty()) {
        desktop::printError(problem);
        return 1;
    }
    return cl.headless ? desktop::runHeadless(cl) : desktop::runWindow(cl);
}
