#pragma once

#include "ui/palettes/tool_palette_dock.h"

#include <QHash>
#include <QStackedWidget>

// The contextual palette's content: the canvas operations page by default,
// a context page of the selection when the ribbon asks for one.
class PaletteContentSwitcher : public QStackedWidget
{
    Q_OBJECT

public:
    static inline const QString CANVAS_PAGE = QStringLiteral("canvas");
    explicit PaletteContentSwitcher(QWidget* parent = nullptr);

    void host_canvas_ops(QWidget* ops);
    // Installs (or replaces, deleting the old one) the page under a key.
    void replace_page(const QString& key, QWidget* page);
    bool show_page(const QString& key);
    QWidget* page(const QString& key) const { return m_pages.value(key); }
    QString current_key() const;
    QStringList keys() const { return m_pages.keys(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void page_changed(const QString& key);

private:
    QHash<QString, QWidget*> m_pages;
};

class ContextualControlsPalette : public ToolPaletteDock
{
    Q_OBJECT

public:
    explicit ContextualControlsPalette(QWidget* parent = nullptr);
    PaletteContentSwitcher* content = nullptr;
};

class AnnotationsPalette : public ToolPaletteDock
{
    Q_OBJECT

public:
    explicit AnnotationsPalette(QWidget* parent = nullptr);
    // Takes the tool menu's annotation grid in (moved, not copied).
    void host_annotations(QWidget* widget);
    QWidget* content = nullptr;
};

class ColorPalette : public ToolPaletteDock
{
    Q_OBJECT

public:
    explicit ColorPalette(QWidget* picker, QWidget* parent = nullptr);
};
