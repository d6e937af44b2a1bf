// The glimmer executable: the game in a desktop window, or a headless run
// driven by a script.
#include <cstdio>
#include <string>

#include "hosts/desktop/command_line.h"
#include "hosts/desktop/headless_run.h"
#include "hosts/desktop/report.h"
#include "hosts/desktop/window_run.h"

int main(int argc, char** argv) {
    desktop::CommandLine cl;
    std::string error;
    if (!desktop::parseCommandLine(argc, argv, &cl, &error)) {
        desktop::printError(error);
        return 1;
    }
    if (cl.help) {
        std::fputs(desktop::kHelp, stdout);
        return 0;
    }
    return cl.headless ? desktop::runHeadless(cl) : desktop::runWindow(cl);
}
