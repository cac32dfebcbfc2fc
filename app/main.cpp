/*
 * Hands the command line to Cli, whose result becomes the exit code.
 */
#include "Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zg::Cli cli(std::cout, std::cerr);
    return cli.Run(args, argv[0]);
}
