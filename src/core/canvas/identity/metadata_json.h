#pragma once

#include <QByteArrayView>
#include <QVariantMap>

#include <optional>

// Stored metadata documents straight from their UTF-8 text to the maps the
// registry keeps, without QJsonDocument's own tree in between (that tree and
// its conversion were nine tenths of parsing a large slide's rows). RapidJSON's
// SAX reader tokenises; the maps are built from its events.
namespace metadata_json {

// The map QJsonDocument::fromJson(text).object().toVariantMap() gives, for a
// plain JSON object: integers and integral numbers as qlonglong, the others
// as double, null as std::nullptr_t, a repeated key's last value.
// std::nullopt for anything this does not read exactly as Qt does (bad text,
// a lone surrogate or NUL escape, a raw control character, bad UTF-8, deep
// nesting, a number past what a double holds or one that underflows to zero):
// the caller parses that with QJsonDocument.
std::optional<QVariantMap> parse_object(QByteArrayView utf8);

} // namespace metadata_json
