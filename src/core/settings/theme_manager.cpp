/*
 * Turns a theme name into the text of a .qss file under ui/styles and sets it on the application.
 * apply_saved_sheet() does only that, while load_saved_theme() goes through apply_theme(), which
 * also stores the name, logs and signals. Both compare with the sheet in force first, so running
 * the second after the first restyles nothing if the setting and file are unchanged.
 */
#include "core/settings/theme_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/settings/app_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.settings.theme_manager"));
    return l;
}
}

const QStringList& ThemeManager::THEMES()
{
    static const QStringList themes{QStringLiteral("dark"), QStringLiteral("light"), QStringLiteral("default")};
    return themes;
}

ThemeManager::ThemeManager(const QString& root, QObject* parent)
    : QObject(parent), m_styles_dir(QDir(root).filePath(QStringLiteral("ui/styles"))), m_settings(app_settings())
{
}

ThemeManager::~ThemeManager() = default;

void ThemeManager::load_saved_theme()
{
    apply_theme(m_settings->value(QLatin1String(SETTING_KEY), QStringLiteral("dark")).toString());
}

QString ThemeManager::sheet_of(const QString& name) const
{
    // "default" has no file: its empty sheet clears any styling set earlier.
    if (name == QLatin1String("default"))
        return {};
    QFile file(QDir(m_styles_dir).filePath(name + QStringLiteral(".qss")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void ThemeManager::apply_saved_sheet() const
{
    const QString saved = m_settings->value(QLatin1String(SETTING_KEY), QStringLiteral("dark")).toString();
    // The same fallback as in apply_theme(); were they to differ, an unknown saved name would be
    // styled twice at start.
    const QString sheet = sheet_of(THEMES().contains(saved) ? saved : QStringLiteral("dark"));
    if (qApp && qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

void ThemeManager::apply_theme(const QString& requested)
{
    const QString name = THEMES().contains(requested) ? requested : QStringLiteral("dark");
    m_current = name;
    // A synced write only when the stored name changes (every start applies it).
    if (m_settings->value(QLatin1String(SETTING_KEY)).toString() != name) {
        // With no key stored the comparison sees an empty text, so the first start writes "dark"
        // as well.
        m_settings->setValue(QLatin1String(SETTING_KEY), name);
        m_settings->sync();
    }

    // Stays empty when the file is missing or unreadable, which removes the previous theme's
    // sheet; m_current still takes the new name.
    QString sheet;
    if (name != QLatin1String("default")) {
        const QString path = QDir(m_styles_dir).filePath(name + QStringLiteral(".qss"));
        QFile file(path);
        const bool exists = QFileInfo::exists(path);
        if (!exists) {
            log().warning(QStringLiteral("theme qss not found: %1 (theme=%2) — app will run UNTHEMED")
                              .arg(redact_path(path), name));
        } else if (file.open(QIODevice::ReadOnly)) {
            sheet = QString::fromUtf8(file.readAll());
        } else {
            // An unreadable sheet is treated like a missing one.
            log().warning(QStringLiteral("theme qss unreadable: %1 (theme=%2)").arg(redact_path(path), name));
        }
    }
    const bool exists = name != QLatin1String("default") &&
        QFileInfo::exists(QDir(m_styles_dir).filePath(name + QStringLiteral(".qss")));
    log().info(QStringLiteral("theme applied: %1 dir=%2 exists=%3 length=%4")
                   .arg(name, redact_path(m_styles_dir), exists ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(sheet.size()));
    // Setting a sheet makes Qt restyle the widgets, so an equal one is skipped. Without an
    // application object there is nothing to style.
    if (qApp && qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
    // Emitted on each call, even when neither the name nor the sheet changed.
    emit theme_changed(name);
}
