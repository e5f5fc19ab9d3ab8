// Reading the image host's reply: the link of the uploaded picture, or nothing.
#pragma once

#include <QByteArray>
#include <QString>

namespace net {

// The link, from a reply whose top level is an object of exactly three names, the first of which, in
// the reply's own order, is "data", an object holding "link"; the link's value as text. Empty for
// anything else: an empty or blank body, invalid or cut-off JSON, an HTML page, another shape.
QString linkOfReply(const QByteArray& body);

} // namespace net
