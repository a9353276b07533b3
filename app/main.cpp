/*
 * Hands the command line to RunApplication and returns its exit status.
 */
#include "ApplicationEntry.h"

int main(int argc, char** argv) {
    return tarvesk::RunApplication(argc, argv);
}
