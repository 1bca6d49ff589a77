#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// Applies one of the themes as the application's style sheet.
class ThemeManager : public QObject
{
    Q_OBJECT
public:
    static const QStringList& THEMES();
    static constexpr const char* SETTING_KEY = "appearance/theme";

    ThemeManager(const QString& root, QObject* parent = nullptr);
    ~ThemeManager() override;

    QString current_theme() const { return m_current; }

    void load_saved_theme();
    // Sets the saved theme's sheet on the application only (no signal, no
    // write): given before the first widget, nothing built is restyled when
    // the theme is applied.
    void apply_saved_sheet() const;
    void apply_theme(const QString& name);

signals:
    void theme_changed(const QString& name);

private:
    QString sheet_of(const QString& name) const;

    QString m_styles_dir;
    std::unique_ptr<QSettings> m_settings;
    QString m_current = QStringLiteral("dark");
};
