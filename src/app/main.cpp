/*
 * Hands an application object to the start-up code and exits with its result.
 */
#include "app/GuardedApplication.h"
#include "app/StartUp.h"

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    return StartUp::run(app);
}
