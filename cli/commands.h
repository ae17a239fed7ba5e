// cli/: sluvara-cli, the command line on the case layer (cases/cases.h).
// The commands of sluvara-cli. Each takes the whole command line (argv[1] is
// the command's name) and returns the process exit status.
#pragma once

namespace sluvara::cli {

// Exit statuses shared by every command.
enum ExitStatus {
    kExitOk = 0,
    kExitUsage = 1,
    kExitRefused = 2,  // input refused, or a file that Open would refuse
    kExitFailed = 3,  // the computation failed part way
    kExitSomeCasesBad = 4,  // batch: some cases refused or failed
    kExitOutputFailed = 5,  // the output could not be written (full disk, missing folder)
};

int RunCompute(int argc, char *argv[]);
int RunAnalyze(int argc, char *argv[]);
int RunShow(int argc, char *argv[]);
int RunReport(int argc, char *argv[]);
int RunPlot(int argc, char *argv[]);
int RunBatch(int argc, char *argv[]);
int RunDesign(int argc, char *argv[]);
int RunRating(int argc, char *argv[]);
int RunCulvert(int argc, char *argv[]);
int RunCulvertCurve(int argc, char *argv[]);
int RunServe(int argc, char *argv[]);
int RunSection(int argc, char *argv[]);
// design with a --section: a section file's uniform flow solved for one unknown.
bool NamesSectionFile(int argc, char *argv[]);
int RunDesignSection(int argc, char *argv[]);

}  // namespace sluvara::cli
