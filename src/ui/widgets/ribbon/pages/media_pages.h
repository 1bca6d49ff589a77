#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

#include <functional>

class CanvasObjectItem;
class FocusModeColorPick;
class ImageFocusModeBar;
class ModeManager;
class PDFFocusModeBar;
class QHBoxLayout;
class QMenu;
class QPushButton;
class ToggleSliderSwitch;

// The page of images: the colour pair and a picture bar cut down to its
// Native and Annotations switches, bound to the first image it was filled
// with. `bar` is the page's own (the stage has another); null builds one.
class ImagePage : public RibbonPage
{
    Q_OBJECT

public:
    ImagePage(ApplyTargetProvider provider, FocusModeColorPick* swatches, ImageFocusModeBar* bar, ModeManager* modes,
              QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);
    CanvasObjectItem* bound_item() const { return m_bound; }
    ImageFocusModeBar* focus_bar() const { return m_bar; }
    ToggleSliderSwitch* native_switch() const;
    ToggleSliderSwitch* annotations_switch() const;

private:
    void trim_bar();
    void fit_bar();
    void show_native_available(bool available);
    void show_annotations_available(bool available);

    FocusModeColorPick* m_swatches = nullptr;
    ImageFocusModeBar* m_bar = nullptr;
    QPointer<ModeManager> m_modes;
    QPointer<CanvasObjectItem> m_bound;
    // The bound picture's annotations, shown or hidden (also by undo).
    QList<QMetaObject::Connection> m_watched;
};

// The page of a PDF page in focus: its own PDF focus bar (pages, search,
// annotation switches, Bates numbers, stamps), then the "Exhibit Sticker"
// button, whose callback shows the sticker viewer.
// `bar` may be null (the stage shows the bar).
class PdfPage : public RibbonPage
{
    Q_OBJECT

public:
    PdfPage(ApplyTargetProvider provider, PDFFocusModeBar* bar, std::function<void()> show_exhibit_sticker,
            QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    CanvasObjectItem* bound_item() const { return m_bound; }
    PDFFocusModeBar* focus_bar() const { return m_bar; }

private:
    std::function<void()> m_show_sticker;
    PDFFocusModeBar* m_bar = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPointer<CanvasObjectItem> m_bound;
    QPushButton* m_sticker = nullptr;
};
