// Any bytes as a command line: arguments are separated by NUL bytes, as the
// kernel hands them over, and only parsed (nothing runs).

#include "Cli.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    zg::CliOptions options;
    std::string error;
    zg::Cli::Parse(args, options, error);
    return 0;
}
