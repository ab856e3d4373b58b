#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessel {

// One option a program takes: its long name without the dashes ("data-dir"), its one-letter
// name (0 for none) and whether it takes a value.
struct OptionForm {
    std::string name;
    char letter = 0;
    bool takesValue = false;
};

// One option found on the command line: its place in the forms and its value ("" for a switch).
struct FoundOption {
    std::size_t form = 0;
    std::string value;
};

// Reads the arguments after the program's name as GNU programs do, through getopt_long:
// "--name=value" or "--name value", unambiguous abbreviations of long names, letters together
// ("-hV"), and "--" ending the options. found gets the options in order, operands the other words.
// On a refusal returns false with error set to one line in getopt's own words ("unrecognized
// option '--x'", "option '--h' is ambiguous; possibilities: '--headless' '--help'", ...).
bool ParseGnuOptions(const std::vector<OptionForm>& forms, const std::vector<std::string>& args,
                     std::vector<FoundOption>& found, std::vector<std::string>& operands, std::string& error);

}  // namespace tessel
