/*
 * Writes messages to standard error, adding the line break.
 */
#include "CliUserInterface.h"

#include <cstdio>

#include "CliOptions.h"

// A '%' in text prints literally.
void TCliUserInterface::ShowMessage(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
}
