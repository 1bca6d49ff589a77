/*
 * Looks up user-visible text through Qt's translation system, fills named fields into the result,
 * and loads the catalogues those lookups draw on. Both lookup functions translate first and pass
 * the outcome to fill_fields. install_translators chooses its files by the code resolve_language
 * returns and records what it loaded in a shared list, which uninstall_translators empties again.
 * With no catalogue installed, a lookup gives back the source text.
 */
#include "core/runtime/translation.h"

#include "config/env_switches.h"
#include "core/runtime/app_paths.h"
#include "core/settings/language_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qh {

namespace {

QList<QTranslator*>& installed()
{
    static QList<QTranslator*> list;
    return list;
}

} // namespace

QString fill_fields(const QString& text, const QVariantMap& fields)
{
    if (fields.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('{')) {
            // A missing brace gives -1 and "{}" gives i + 1; both fail the test below, so the
            // opening brace is copied as plain text.
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close > i + 1) {
                const QString name = text.mid(i + 1, close - i - 1);
                const auto it = fields.constFind(name);
                if (it != fields.constEnd()) {
                    out += it.value().toString();
                    i = close + 1;
                    continue;
                }
            }
        }
        // After an unknown name only the brace is copied and scanning resumes right behind it.
        // With a = 5, "{{a}" therefore becomes "{5".
        out += c;
        ++i;
    }
    return out;
}

QString tr(const char* source, const QVariantMap& fields)
{
    // A count of -1 tells Qt that there is no plural, so a %n in the text stays.
    return fill_fields(QCoreApplication::translate(TRANSLATION_CONTEXT, source, nullptr, -1), fields);
}

QString trn(const char* source, const char* disambiguation, int n, const QVariantMap& fields)
{
    return fill_fields(QCoreApplication::translate(TRANSLATION_CONTEXT, source, disambiguation, n), fields);
}

QString resolve_language()
{
    const QString env = env_switches::language();
    if (!env.isEmpty() && env != QLatin1String("system"))
        return env;
    const QString stored = language_settings::get_language();
    if (!stored.isEmpty() && stored != QLatin1String("system"))
        return stored;
    return QLocale::system().name();
}

QList<QTranslator*> install_translators(QCoreApplication* app, const QString& translations_dir)
{
    QList<QTranslator*> added;
    if (!app)
        return added;
    const QString code = resolve_language();
    const QString dir = translations_dir.isEmpty() ? app_paths::resource_path({"translations"}) : translations_dir;

    // The most specific code comes first: "de_DE" tries de_DE and then de, while plain "de" has
    // one candidate.
    QStringList candidates{code};
    const QString base = code.section(QLatin1Char('_'), 0, 0);
    if (base != code)
        candidates << base;
    // The C locale is English: its sources need the English plural forms
    // ("2 files", not "2 file").
    if (code == QLatin1String("C"))
        candidates << QStringLiteral("en");
    for (const QString& candidate : candidates) {
        auto* translator = new QTranslator(app);
        if (translator->load(QStringLiteral("quillharbor_") + candidate, dir)) {
            app->installTranslator(translator);
            added << translator;
            // The first catalogue that loads wins, and leaving here skips the delete below.
            break;
        }
        delete translator;
    }

    auto* qt_base = new QTranslator(app);
    if (qt_base->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app->installTranslator(qt_base);
        added << qt_base;
    } else {
        delete qt_base;
    }
    installed() += added;
    return added;
}

void uninstall_translators(QCoreApplication* app)
{
    auto& list = installed();
    while (!list.isEmpty()) {
        // Deleting also invalidates the pointers install_translators returned.
        QTranslator* t = list.takeLast();
        if (app)
            app->removeTranslator(t);
        delete t;
    }
}

} // namespace qh
