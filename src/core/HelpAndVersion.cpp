/*
 * Prints help text or a version line for a single --help or --version argument, before anything
 * else is set up.
 */
#include "core/HelpAndVersion.h"

#include <cstdio>
#include <cstring>

bool answerHelpOrVersion(int argc, char **argv, const char *program, const char *helpText)
{
    // An extra argument, as in "--help x", is not answered, and normal start-up follows.
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(helpText, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Noctavox) %d.%d.%d\n", program, NOCTAVOX_VERSION_MAJOR, NOCTAVOX_VERSION_MINOR,
                    NOCTAVOX_VERSION_PATCH);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}
