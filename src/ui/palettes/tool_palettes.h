#pragma once

#include "ui/palettes/tool_palette_dock.h"

#include "core/ribbon/ribbon_palette.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QTabBar;

// The contextual palette's content: one page per ribbon tab key, the
// canvas operations on "canvas" and a context page of the selection or the
// focused object on the others. The ribbon controller picks what is
// offered and shown; the switcher shows one page at a time, keeps the
// widest offered page's width, and names the page in a faint watermark.
class PaletteContentSwitcher : public QWidget, public RibbonPalette
{
    Q_OBJECT

public:
    static const QStringList& PAGE_KEYS();
    static inline const QString CANVAS_PAGE = QStringLiteral("canvas");
    explicit PaletteContentSwitcher(QWidget* parent = nullptr);

    // Every key of PAGE_KEYS has a page (a blank one until replaced); a
    // deferred page is built when asked for.
    RibbonPage* page(const QString& key);
    // The new page takes the old one's place; the old one is deleted later.
    void replace_page(const QString& key, RibbonPage* page);
    // The page is built under page_host() when first needed: offered, shown,
    // filled or asked for. Until then the key keeps its blank page.
    using PageMaker = std::function<RibbonPage*(QWidget* host)>;
    // The page's height under the host, told without building it: the
    // palette reserves it from the start, so a first selection of the kind
    // does not grow the palette.
    using PageHeight = std::function<int(QWidget* host)>;
    void defer_page(const QString& key, PageMaker make, PageHeight height = {});
    bool is_page_built(const QString& key) const { return !m_makers.contains(key); }
    // The widget pages are shown in: a page built under it goes in without a restyle.
    QWidget* page_host() const;
    // Moves the widget into the Canvas page; again for the same widget, only
    // measures it anew.
    void host_canvas_ops(QWidget* ops);
    bool is_tab_switching_enabled() const { return m_switching; }
    QStringList available_tabs() const { return m_available; }
    QString watermark_text() const;
    // The faint page name: placed where no control of the shown page lies
    // (right of those at the top-left), hidden where the row has no room.
    QLabel* watermark() const { return m_watermark; }
    QTabBar* tab_strip() const { return m_tab_bar; }
    static QString label_of(const QString& key);

    void set_available_tabs(const QStringList& keys) override;
    void set_active_tab(const QString& key) override;
    void set_tab_switching_enabled(bool enabled) override { m_switching = enabled; }
    void set_watermark_override(const std::optional<QString>& text) override;
    QString current_tab_key() const override;
    void populate_page(const QString& key, const QList<CanvasObjectItem*>& items) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A tab the user picked on the strip (the strip is never shown).
    void user_tab_selected(const QString& key);
    void page_changed(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void show_guarded(RibbonPage* page);
    void build_deferred(const QString& key);
    void size_to_shown_page();
    void update_watermark();
    void place_watermark();
    void tint_watermark();
    void rebuild_strip();
    int reserved_width() const;
    int declared_height(const QString& key) const;

    QStackedWidget* m_stack = nullptr;
    QTabBar* m_tab_bar = nullptr;
    QLabel* m_watermark = nullptr;
    QHash<QString, QPointer<RibbonPage>> m_pages;
    QHash<QString, PageMaker> m_makers;
    QHash<QString, PageHeight> m_page_heights;
    // Declared heights as last asked, until the style or font changes.
    mutable QHash<QString, int> m_declared;
    QStringList m_available{CANVAS_PAGE};
    QStringList m_tab_keys;
    bool m_switching = true;
    std::optional<QString> m_override;
    bool m_place_queued = false;
    QColor m_watermark_colour;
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
