// The console's entry point.
#include "ui/launch.h"

int main(int argc, char** argv) {
    return orvane::run_console(argc, argv);
}
