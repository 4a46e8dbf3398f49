#pragma once

// Answers --help (with the given text) or --version on standard output when either is the
// only argument, before the caller makes its application object: no display, settings or
// language file is needed, so the manual pages can be made from them on a build machine.
// Returns true when it answered; the caller then ends with exit code 0.
bool answerHelpOrVersion(int argc, char **argv, const char *program, const char *helpText);
