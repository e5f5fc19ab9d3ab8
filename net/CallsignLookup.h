// The web call-sign lookup: the address of a call sign's page on the lookup service, opened in the
// user's web browser.
#pragma once

#include <QString>
#include <QUrl>

namespace net {

// "https://" + host + "/call/" + the call sign as one path segment. The call sign keeps its letters'
// case and its blanks, but every character that could reshape the address ("/", "?", "#", "%", a
// blank, anything outside ASCII) is percent-encoded, so the page asked for is always the one
// service page under "/call/".
QUrl callsignLookupUrl(const QString& host, const QString& callsign);

// Hands the call sign's page to the desktop's web browser; false when nothing took it.
bool openCallsignLookup(const QString& host, const QString& callsign);

} // namespace net
