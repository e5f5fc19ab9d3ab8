// Every address the network services talk to, fixed for the build. The program takes them from
// forThisProgram(); a test hands the services its own loopback servers through their constructors.
// Nothing here is a setting: neither the user nor the environment can point the program elsewhere.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace net {

// The image host's upload endpoint: "https://" + host + "/3/image.json".
struct ImageHostEndpoint {
    QString host = QStringLiteral("api.imgur.com");
    // The identifier the image host registered for this program; while it is empty nothing is sent
    // and every upload fails.
    QByteArray clientId;

    // The program's own client identifier, which a build may replace with its own.
    static constexpr char kProgramClientId[] = "5c3e9d0b7a41f2e";
    // The certificate authorities to trust; empty: the system's own.
    QString caFile;
    // The whole transfer, connection to last reply byte.
    std::chrono::milliseconds timeout{30000};
};

// The latest-version check.
struct VersionServer {
    // host[:port] of the plain HTTP server that answers the query; empty: no check at all.
    QString server;
    // The numeric address one echo request goes to before the query; empty: never reachable.
    QString reachabilityTarget;
    // The page the "Yes" of the new-version dialog opens.
    QString downloadPage;
    // The echo-request program, run without a shell; a machine without it is never reachable.
    QString pingProgram = QStringLiteral("ping");
};

struct WebDestinations {
    ImageHostEndpoint imageHost;
    VersionServer versionCheck;
    // The web call-sign lookup: "https://" + host + "/call/" + the call sign.
    QString callsignLookupHost = QString::fromLatin1(kCallsignLookupHost);

    static constexpr char kCallsignLookupHost[] = "www.qrzcq.com";

    // The program's own: the constants above and what the build's cache variables give
    // (STATION_VERSION_SERVER, STATION_REACHABILITY_TARGET, STATION_DOWNLOAD_PAGE, all empty unless
    // set when the build is configured; STATION_IMAGE_HOST_CLIENT_ID, kProgramClientId unless set).
    static WebDestinations forThisProgram();
};

} // namespace net
