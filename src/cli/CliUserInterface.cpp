#include "CliUserInterface.h"

#include "CliOptions.h"

void TCliUserInterface::ShowMessage(const std::string& text) {
    PrintMessage(text);
}
