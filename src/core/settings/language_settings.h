#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The interface language chosen for the next start.
namespace language_settings {

inline constexpr const char* KEY = "ui/language";

// (code, label); labels name each language in itself and are not translated,
// except "System default", which the page showing it translates.
QList<QPair<QString, QString>> OPTIONS();
QStringList CODES();

QString get_language();
void set_language(const QString& code);

} // namespace language_settings
