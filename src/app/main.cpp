#include "app/GuardedApplication.h"
#include "app/StartUp.h"

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    // the banner and other pictures live in the static library's resources
    Q_INIT_RESOURCE(app);
    return StartUp::run(app);
}
