// Output that cannot be written: a full disk, a closed standard output, a pipe
// nobody reads. Each run ends with exit code 1 and one line naming what failed,
// never with success and never by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/headless_harness.h"

namespace {

enum class Stdout { ToFile, ToFullDisk, Closed, PipeNobodyReads };

struct Outcome {
    int exitCode = -1;  // -1: ended by a signal
    int signal = 0;
    std::string err;
};

// glimmer --headless with the script on standard input and standard output as
// asked; with a file size limit, writes past it fail as on a full disk.
Outcome runWithStdout(const std::string& script, Stdout stdoutMode, rlim_t fileSizeLimit = RLIM_INFINITY) {
    harness::TempDir io;
    const std::string in = io.file("stdin"), out = io.file("stdout"), err = io.file("stderr");
    harness::writeFile(in, script);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int pipeFds[2] = {-1, -1};
    switch (stdoutMode) {
        case Stdout::ToFile:
            posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Stdout::ToFullDisk:
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
            break;
        case Stdout::Closed:
            posix_spawn_file_actions_addclose(&actions, 1);
            break;
        case Stdout::PipeNobodyReads:
            if (pipe(pipeFds) != 0) return {};
            close(pipeFds[0]);  // no reader, ever
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            break;
    }
    // The child starts with SIGPIPE at its default, deadly, action.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t deflt;
    sigemptyset(&deflt);
    sigaddset(&deflt, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &deflt);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv = {GLIMMER_BIN, "--headless"};
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // The limit and an ignored SIGXFSZ (a write past it then fails instead of
    // killing) pass to the child; the test's own are put back at once.
    rlimit ownLimit{};
    getrlimit(RLIMIT_FSIZE, &ownLimit);
    rlimit childLimit = ownLimit;
    childLimit.rlim_cur = fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &childLimit);
    const sighandler_t ownXfsz = signal(SIGXFSZ, fileSizeLimit == RLIM_INFINITY ? SIG_DFL : SIG_IGN);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, GLIMMER_BIN, &actions, &attr, cargv.data(), environ);
    signal(SIGXFSZ, ownXfsz);
    setrlimit(RLIMIT_FSIZE, &ownLimit);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    Outcome outcome;
    if (rc != 0) return outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.err = harness::readFile(err);
    return outcome;
}

struct Case {
    const char* name;
    std::string script;
    Stdout stdoutMode;
    const char* line;  // the whole of standard error
};

class WriteFailure : public ::testing::TestWithParam<Case> {};

TEST_P(WriteFailure, EndsWithExitOneAndOneLineNamingIt) {
    const Outcome run = runWithStdout(GetParam().script, GetParam().stdoutMode);
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFailure,
    ::testing::Values(Case{"ShotToAFullDisk", "frames 2\nshot /dev/full\ndump -\n", Stdout::ToFile,
                           "glimmer: cannot write shot /dev/full: No space left on device\n"},
                      Case{"DumpFileToAFullDisk", "frames 2\ndump /dev/full\n", Stdout::ToFile,
                           "glimmer: cannot write dump /dev/full: No space left on device\n"},
                      Case{"DumpToAStandardOutputOnAFullDisk", "frames 2\ndump -\n", Stdout::ToFullDisk,
                           "glimmer: cannot write dump to standard output: No space left on device\n"},
                      Case{"DumpToAClosedStandardOutput", "frames 2\ndump -\n", Stdout::Closed,
                           "glimmer: cannot write dump to standard output: Bad file descriptor\n"},
                      Case{"DumpIntoAPipeNobodyReads", "frames 2\ndump -\n", Stdout::PipeNobodyReads,
                           "glimmer: cannot write dump to standard output: Broken pipe\n"}),
    [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// A shot that fills the disk part way through is reported, and the cut file
// is not left behind to pass for a whole one.
TEST(FullDisk, PartWayThroughAShotLeavesNoCutFile) {
    harness::TempDir dir;
    const std::string shot = dir.file("title.png");
    const Outcome run = runWithStdout("wait 13\nshot " + shot + "\n", Stdout::ToFile, 20000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "glimmer: cannot write shot " + shot + ": File too large\n");
    EXPECT_FALSE(harness::fs::exists(shot));
}

// A closed standard output is not taken over by a file the run opens later: a
// dump written to a file lands there whole, and the run succeeds.
TEST(ClosedStandardOutput, LeavesFilesTheRunWritesAlone) {
    harness::TempDir dir;
    const std::string file = dir.file("state.json");
    const Outcome run =
        runWithStdout("frames 2\ndump " + file + "\nframes 1\ndump " + file + "\n", Stdout::Closed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(harness::Json::parse(harness::readFile(file))["frame"], 3);
}

}  // namespace
