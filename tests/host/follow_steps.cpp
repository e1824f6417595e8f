// Does the steps by hand of a refusal, read by StepsByHand.h, the one reader of the rule
// docs/formats.md states ("Steps by hand, as printed"): each quoted path undone to its exact
// bytes. Reads the refusal from the file named first; exits 1, saying why, where a step does
// not read or cannot be done. A rename never replaces a file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "StepsByHand.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: follow_steps REFUSAL_FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "follow_steps: " << argv[1] << " does not read\n";
        return 1;
    }
    std::string why = "no step is named";
    const std::vector<GAME::ReadStep> steps = GAME::ReadSteps(text.str(), &why);
    if (steps.empty()) {
        std::cerr << "follow_steps: " << why << "\n";
        return 1;
    }
    for (const GAME::ReadStep& step : steps)
        if (const std::string failed = GAME::DoStep(step); !failed.empty()) {
            std::cerr << "follow_steps: " << failed << "\n";
            return 1;
        }
    return 0;
}
