#pragma once

#include <QString>
#include <QVariantMap>

class QCoreApplication;
class QTranslator;

// The only way application code translates user-visible text. One flat
// translation context for the whole program; named fields ({name}) are filled
// after translation so a translation can reorder them. Inside QObject classes
// write qh::tr, never the inherited QObject::tr, which uses the class context.
namespace qh {

inline constexpr const char* TRANSLATION_CONTEXT = "QuillHarbor";

QString tr(const char* source, const QVariantMap& fields = {}, const char* disambiguation = nullptr);
// Qt replaces %n by n and picks the plural form.
QString trn(const char* source, int n, const QVariantMap& fields = {}, const char* disambiguation = nullptr);

// Fills every {name} with its value in one left-to-right pass; a substituted
// value is never scanned again, and a field without a value is left as written.
QString fill_fields(const QString& text, const QVariantMap& fields);

// QH_LANG (unless "system"), then the ui/language setting, then the system locale.
QString resolve_language();

// Installs the program's catalogue and Qt's base catalogue for the resolved
// language; returns what was installed. Missing catalogues are no error.
QList<QTranslator*> install_translators(QCoreApplication* app, const QString& translations_dir = {});
void uninstall_translators(QCoreApplication* app);

} // namespace qh
