#pragma once

#include "core/ribbon/ribbon_palette.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class RibbonPage;

// The window's stand-in for the contextual palette above the canvas until
// the palette docks exist: a stack of pages by tab key. The canvas tool
// menu keeps its own strip, so the host shows nothing on "canvas"; it
// keeps one height so the canvas below does not move.
class RibbonHost : public QWidget, public RibbonPalette
{
    Q_OBJECT

public:
    explicit RibbonHost(QWidget* parent = nullptr);

    // Installs `page` under `key` (replacing and deleting an earlier one).
    void replace_page(const QString& key, RibbonPage* page);
    RibbonPage* page(const QString& key) const;
    QStringList available_tabs() const { return m_available; }
    bool is_switching_enabled() const { return m_switching; }
    std::optional<QString> watermark() const { return m_watermark; }

    void set_available_tabs(const QStringList& keys) override;
    void set_active_tab(const QString& key) override;
    void set_tab_switching_enabled(bool enabled) override { m_switching = enabled; }
    void set_watermark_override(const std::optional<QString>& text) override;
    QString current_tab_key() const override { return m_current; }
    void populate_page(const QString& key, const QList<CanvasObjectItem*>& items) override;

signals:
    void tab_changed(const QString& key);

private:
    QStackedWidget* m_stack = nullptr;
    QWidget* m_blank = nullptr;
    QLabel* m_watermark_label = nullptr;
    QHash<QString, QPointer<RibbonPage>> m_pages;
    QStringList m_available{QStringLiteral("canvas")};
    QString m_current = QStringLiteral("canvas");
    bool m_switching = true;
    std::optional<QString> m_watermark;
};
