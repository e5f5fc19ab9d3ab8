/*
 * Fills the web destinations from build-time macros, which must expand to string literals because
 * the literal macros around them accept nothing else.
 */
#include "net/WebDestinations.h"

#include "WebDestinationsBuild.h"

namespace net {

WebDestinations WebDestinations::forThisProgram() {
    WebDestinations destinations;
    // Only the client id has a fallback; an empty version server stays empty, and VersionCheck
    // then ends without a ping.
    const QByteArray builtClientId = QByteArrayLiteral(STATION_IMAGE_HOST_CLIENT_ID);
    destinations.imageHost.clientId =
        builtClientId.isEmpty() ? QByteArray(ImageHostEndpoint::kProgramClientId) : builtClientId;
    destinations.versionCheck.server = QStringLiteral(STATION_VERSION_SERVER);
    destinations.versionCheck.reachabilityTarget = QStringLiteral(STATION_REACHABILITY_TARGET);
    destinations.versionCheck.downloadPage = QStringLiteral(STATION_DOWNLOAD_PAGE);
    return destinations;
}

} // namespace net
