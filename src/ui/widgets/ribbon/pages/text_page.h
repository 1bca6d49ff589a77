#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>
#include <QVariantMap>

class FocusModeColorPick;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;
class TextBoxItem;
class UndoManager;

// Font family, size, bold, italic, underline, strike-through and alignment
// of a text box. Shows values without emitting; every user change sends all
// seven values as shown.
class TextPropertiesRow : public QWidget
{
    Q_OBJECT

public:
    explicit TextPropertiesRow(QWidget* parent = nullptr);
    void set_properties(const QVariantMap& properties);
    QVariantMap properties() const;

    QFontComboBox* family() const { return m_family; }
    QSpinBox* size() const { return m_size; }
    QPushButton* bold() const { return m_bold; }
    QPushButton* italic() const { return m_italic; }
    QPushButton* underline() const { return m_underline; }
    QPushButton* strikeout() const { return m_strikeout; }
    QComboBox* alignment() const { return m_alignment; }

signals:
    void properties_changed(const QVariantMap& properties);

private:
    void changed();

    QFontComboBox* m_family = nullptr;
    QSpinBox* m_size = nullptr;
    QPushButton* m_bold = nullptr;
    QPushButton* m_italic = nullptr;
    QPushButton* m_underline = nullptr;
    QPushButton* m_strikeout = nullptr;
    QComboBox* m_alignment = nullptr;
};

// The page of text boxes (not plain `TextPage`: the PDF library exports a
// class of that name, and two would clash at link time): its own colour pair (never the focus bar's) and
// properties row; each edit is one text-properties command per box that
// differs from the values shown.
class RibbonTextPage : public RibbonPage
{
    Q_OBJECT

public:
    RibbonTextPage(ApplyTargetProvider provider, UndoManager* undo, QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);
    TextPropertiesRow* panel() const { return m_panel; }
    FocusModeColorPick* swatches() const { return m_swatches; }

    // The seven properties of a box, with the usual fallbacks.
    static QVariantMap properties_of(const TextBoxItem* box);

private:
    void on_properties_changed(const QVariantMap& values);

    QPointer<UndoManager> m_undo;
    TextPropertiesRow* m_panel = nullptr;
    FocusModeColorPick* m_swatches = nullptr;
};
