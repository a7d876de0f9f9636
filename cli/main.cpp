// tidyline: straightens the paths of an SVG file with the Tidyline plug-in,
// loaded into our host. See `tidyline --help`.
#include <iostream>

#include "command/options.h"
#include "command/run.h"

int main(int argc, char** argv) {
  tl::cli::Options options;
  if (std::optional<int> done = tl::cli::ParseOptions(argc, argv, options, std::cout, std::cerr)) return *done;
  return tl::cli::Run(options, argv[0], {std::cin, std::cout, std::cerr});
}
