#include "ui/palettes/tool_palettes.h"

#include <QVBoxLayout>

PaletteContentSwitcher::PaletteContentSwitcher(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("palette_content_switcher"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void PaletteContentSwitcher::host_canvas_ops(QWidget* ops)
{
    replace_page(CANVAS_PAGE, ops);
    show_page(CANVAS_PAGE);
}

void PaletteContentSwitcher::replace_page(const QString& key, QWidget* page)
{
    if (!page)
        return;
    QWidget* old = m_pages.value(key);
    if (old == page)
        return;
    const bool was_current = old && currentWidget() == old;
    addWidget(page);
    m_pages.insert(key, page);
    if (old) {
        removeWidget(old);
        old->deleteLater();
    }
    if (was_current)
        setCurrentWidget(page);
}

bool PaletteContentSwitcher::show_page(const QString& key)
{
    QWidget* page = m_pages.value(key);
    if (!page)
        return false;
    if (currentWidget() != page) {
        setCurrentWidget(page);
        updateGeometry();
        emit page_changed(key);
    }
    return true;
}

QString PaletteContentSwitcher::current_key() const
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        if (it.value() == currentWidget())
            return it.key();
    return {};
}

// Sized by the page in front, not the tallest page.
QSize PaletteContentSwitcher::sizeHint() const
{
    return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
}

QSize PaletteContentSwitcher::minimumSizeHint() const
{
    return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

ContextualControlsPalette::ContextualControlsPalette(QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Canvas"), QStringLiteral("tool_palette_contextual_controls"), parent,
                      Qt::Vertical, true, false)
{
    content = new PaletteContentSwitcher;
    host(content);
}

AnnotationsPalette::AnnotationsPalette(QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Annotations"), QStringLiteral("tool_palette_annotations"), parent, Qt::Vertical,
                      true, true)
{
    content = new QWidget;
    content->setObjectName(QStringLiteral("annotations_palette_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    host(content);
}

void AnnotationsPalette::host_annotations(QWidget* widget)
{
    if (!widget)
        return;
    content->layout()->addWidget(widget);
    if (widget->metaObject()->indexOfMethod("density_levels()") >= 0)
        set_density_delegate(widget);
}

ColorPalette::ColorPalette(QWidget* picker, QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Color"), QStringLiteral("tool_palette_color"), parent, Qt::Horizontal, false,
                      true)
{
    host(picker);
    hide();
}
