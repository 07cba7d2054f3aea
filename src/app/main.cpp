/*
 * Parses the command line, then hands over to a simulation or the game and returns that command's
 * exit code.
 */
#include "app/CommandLine.h"
#include "app/ContractSim.h"
#include "app/GameRunner.h"
#include "app/SimRunner.h"

#include <iostream>

int main(int argc, char** argv) {
    const auto parsed = ParseCommandLine(argc, argv);
    // No options means the program ends here; the message goes to standard output only when the
    // exit code is 0.
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    if (parsed.options->sim)
        return parsed.options->sim->contracts > 0 ? RunContractSimCommand(*parsed.options->sim)
                                                  : RunSimCommand(*parsed.options->sim);
    return RunGame(*parsed.options);
}
