/*
 * Joins already encoded bytes and parses them strictly, so "P/Q" stays one segment, "P%2FQ", and a
 * malformed host gives an invalid URL, not a repaired one.
 */
#include "net/CallsignLookup.h"

#include <QDesktopServices>

namespace net {

QUrl callsignLookupUrl(const QString& host, const QString& callsign) {
    const QByteArray address = QByteArrayLiteral("https://") + host.toUtf8() + QByteArrayLiteral("/call/") +
                               QUrl::toPercentEncoding(callsign);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

bool openCallsignLookup(const QString& host, const QString& callsign) {
    return QDesktopServices::openUrl(callsignLookupUrl(host, callsign));
}

} // namespace net
