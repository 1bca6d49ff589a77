#pragma once

#include <QString>
#include <QVariantMap>

class QCoreApplication;
class QTranslator;

// Names the one translation context. The compiler sees a constant; lupdate,
// run with -tr-function-alias Q_DECLARE_TR_FUNCTIONS+=QH_TRANSLATION_CONTEXT
// (QH_LUPDATE_OPTIONS in CMakeLists.txt), reads it as Q_DECLARE_TR_FUNCTIONS
// of namespace qh, so qh::tr and qh::trn land in the context looked up here.
#define QH_TRANSLATION_CONTEXT(context) inline constexpr const char* TRANSLATION_CONTEXT = #context;

// The only way application code translates user-visible text. One flat
// translation context for the whole program; named fields ({name}) are filled
// after translation so a translation can reorder them. Inside QObject classes
// write qh::tr, never the inherited QObject::tr, which uses the class context.
// The argument order is the one lupdate reads: the source is a literal (or a
// text marked with QT_TRANSLATE_NOOP("QuillHarbor", ...) where it is defined),
// and trn's count comes third, after the disambiguation (nullptr for none).
namespace qh {

QH_TRANSLATION_CONTEXT(QuillHarbor)

QString tr(const char* source, const QVariantMap& fields = {});
// Qt replaces %n by n and picks the plural form.
QString trn(const char* source, const char* disambiguation, int n, const QVariantMap& fields = {});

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
