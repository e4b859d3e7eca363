#include "app/GuardedApplication.h"
#include "app/StartUp.h"

#include <csignal>

int main(int argc, char* argv[])
{
    // An export beyond the file-size limit fails with a message and leaves
    // no temporary file, instead of ending the program with the work unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    GuardedApplication app(argc, argv);
    return StartUp::run(app);
}
