// The question the latest-version check asks when the server names a newer version. The network
// panel shows it as a message box; tests answer it themselves.
#pragma once

#include <QString>

namespace net {

class NewVersionDialog {
public:
    enum class Choice {
        Yes,            // open the download page
        NotNow,         // nothing now; the next launch asks again
        SkipThisVersion // do not announce this version again
    };

    virtual ~NewVersionDialog() = default;
    // Shows the message and waits for the answer.
    virtual Choice ask(const QString& message) = 0;
};

} // namespace net
