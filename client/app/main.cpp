// Dusk Vale client entry point.
#include "client/app/startup.h"

int main(int argc, char** argv) {
    clientStartup(argc, argv);
    return clientShutdown();
}
