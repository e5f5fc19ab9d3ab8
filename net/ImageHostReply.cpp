#include "net/ImageHostReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <vector>

namespace net {

namespace {

struct Member {
    QString name;
    QByteArray value; // the value's JSON text
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipBlanks(const QByteArray& text, qsizetype at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// The end (one past the closing quote) of the string that opens at `at`.
qsizetype endOfString(const QByteArray& text, qsizetype at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '"') {
            return at + 1;
        }
    }
    return text.size();
}

// The end of the value that begins at `at`: the first "," or "}" outside strings and nesting.
qsizetype endOfValue(const QByteArray& text, qsizetype at) {
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = endOfString(text, at);
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                return at;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            return at;
        }
        ++at;
    }
    return at;
}

// The top-level object's members in the order the text gives them, repeated names included (a JSON
// object of Qt's own sorts its names and keeps one of each). The text is valid JSON with an object
// at the top: the caller has parsed it.
std::vector<Member> membersInOrder(const QByteArray& text) {
    std::vector<Member> members;
    qsizetype at = skipBlanks(text, 0) + 1; // past "{"
    for (;;) {
        at = skipBlanks(text, at);
        if (at >= text.size() || text[at] != '"') {
            return members; // "}"
        }
        const qsizetype nameEnd = endOfString(text, at);
        const QByteArray nameJson = "[" + text.mid(at, nameEnd - at) + "]";
        const QString name = QJsonDocument::fromJson(nameJson).array().at(0).toString();
        at = skipBlanks(text, nameEnd) + 1; // past ":"
        at = skipBlanks(text, at);
        const qsizetype valueEnd = endOfValue(text, at);
        members.push_back({name, text.mid(at, valueEnd - at).trimmed()});
        at = valueEnd;
        if (at >= text.size() || text[at] != ',') {
            return members;
        }
        ++at;
    }
}

} // namespace

QString linkOfReply(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    const std::vector<Member> members = membersInOrder(body);
    if (members.size() != 3 || members.front().name != QLatin1String("data")) {
        return {};
    }
    const QJsonDocument data = QJsonDocument::fromJson(members.front().value);
    if (!data.isObject() || !data.object().contains(QLatin1String("link"))) {
        return {};
    }
    // Text, a number or a truth value converts; null, an object or a list gives no link.
    return data.object().value(QLatin1String("link")).toVariant().toString();
}

} // namespace net
