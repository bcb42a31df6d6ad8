/*
 * Passes the dictionary's messages to PrintMessage; ReportError arrives here too.
 */
#include "cli/CliUserInterface.h"

#include "cli/CliOptions.h"

void TCliUserInterface::ShowMessage(const std::string& text) {
    PrintMessage(text);
}
