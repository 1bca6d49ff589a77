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
    QString styles_dir() const { return m_styles_dir; }

    void load_saved_theme();
    void apply_theme(const QString& name);

signals:
    void theme_changed(const QString& name);

private:
    QString m_styles_dir;
    std::unique_ptr<QSettings> m_settings;
    QString m_current = QStringLiteral("dark");
};
