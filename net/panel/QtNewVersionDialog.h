// The new-version question as a modal message box: "Yes" (the default button), "Not Now" (Escape and
// the close box) and "Skip This Version".
#pragma once

#include "net/NewVersionDialog.h"

class QtNewVersionDialog final : public net::NewVersionDialog {
public:
    Choice ask(const QString& message) override;
};
