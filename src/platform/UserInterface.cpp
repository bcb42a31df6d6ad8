#include "platform/UserInterface.h"

#include <cstdio>

namespace {

// In force until a front end installs its own: no dialog can be shown, so a run counts as
// cancelled; messages and errors go to standard error.
class TPlainUserInterface : public TUserInterface {
public:
    bool RunOpenDialog(TOpenDialog&) override { return false; }
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    TCursor GetCursor() override { return Cursor; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void ReportError(const std::exception& error) override {
        std::fprintf(stderr, "%s\n", error.what());
    }

private:
    TCursor Cursor = TCursor::Default;
};

TPlainUserInterface PlainUserInterface;
TUserInterface* Installed = &PlainUserInterface;

} // namespace

TUserInterface& UserInterface() {
    return *Installed;
}

void SetUserInterface(TUserInterface* ui) {
    Installed = ui ? ui : &PlainUserInterface;
}

bool TOpenDialog::Execute() {
    return UserInterface().RunOpenDialog(*this);
}
