#include "engine/platform/GnuOptions.h"

#include <getopt.h>

#include <algorithm>

namespace tessel {

namespace {

constexpr int kLongOnly = 256;  // getopt_long's codes for options without a letter start here

// What getopt_long refused, in its own words. word is the argument it stopped at.
std::string Refusal(const std::vector<OptionForm>& forms, int result, const std::string& word, int letter) {
    if (word.rfind("--", 0) != 0) {
        const std::string quoted = std::string("'") + static_cast<char>(letter) + "'";
        return result == ':' ? "option requires an argument -- " + quoted : "invalid option -- " + quoted;
    }
    const std::string name = word.substr(2, word.find('=') - 2);
    std::vector<const OptionForm*> matches;
    for (const OptionForm& form : forms) {
        if (form.name == name) {
            matches = {&form};
            break;
        }
        if (form.name.rfind(name, 0) == 0) {
            matches.push_back(&form);
        }
    }
    if (matches.empty()) {
        return "unrecognized option '--" + name + "'";
    }
    if (matches.size() > 1) {
        std::string text = "option '--" + name + "' is ambiguous; possibilities:";
        for (const OptionForm* form : matches) {
            text += " '--" + form->name + "'";
        }
        return text;
    }
    if (result == ':') {
        return "option '--" + matches[0]->name + "' requires an argument";
    }
    return "option '--" + matches[0]->name + "' doesn't allow an argument";
}

}  // namespace

bool ParseGnuOptions(const std::vector<OptionForm>& forms, const std::vector<std::string>& args,
                     std::vector<FoundOption>& found, std::vector<std::string>& operands,
                     std::string& error) {
    std::vector<option> longOptions;
    // A leading ':' tells a missing value from an unknown option.
    std::string letters = ":";
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const int code = forms[i].letter != 0 ? forms[i].letter : kLongOnly + static_cast<int>(i);
        longOptions.push_back(
            {forms[i].name.c_str(), forms[i].takesValue ? required_argument : no_argument, nullptr, code});
        if (forms[i].letter != 0) {
            letters += forms[i].letter;
            letters += forms[i].takesValue ? ":" : "";
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the words it is given: it gets copies.
    std::vector<std::string> words = {"program"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    optind = 0;  // glibc: start afresh
    opterr = 0;
    for (;;) {
        const int before = std::max(optind, 1);
        const int code = getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == '?' || code == ':') {
            // A long option's word is just behind optind; a letter's may be a word still being read.
            const int at = std::clamp(optind - 1, before, argc - 1);
            error = Refusal(forms, code, argv[at], optopt);
            return false;
        }
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (code == (forms[i].letter != 0 ? forms[i].letter : kLongOnly + static_cast<int>(i))) {
                found.push_back({i, optarg != nullptr ? optarg : ""});
            }
        }
    }
    for (int i = optind; i < argc; ++i) {
        operands.push_back(argv[i]);
    }
    return true;
}

}  // namespace tessel
