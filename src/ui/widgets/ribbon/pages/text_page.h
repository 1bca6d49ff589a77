#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>
#include <QVariantMap>

class FocusModeColorPick;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;
class CaseDocument;
class TextBoxItem;

// Font family, size, bold, italic, underline, strike-through and alignment
// of a text box. Shows values without emitting; a user change sends the one
// value changed (a typed size once it is entered).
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
// properties row; each edit is one request to the case document for the
// boxes whose stored style differs, one undo step.
class RibbonTextPage : public RibbonPage
{
    Q_OBJECT

public:
    RibbonTextPage(ApplyTargetProvider provider, CaseDocument* document, QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);
    TextPropertiesRow* panel() const { return m_panel; }
    FocusModeColorPick* swatches() const { return m_swatches; }

    // The style keys of a stored `content` section, with the usual fallbacks.
    static QVariantMap properties_of(const QVariantMap& content);

private:
    void on_properties_changed(const QVariantMap& values);
    QVariantMap stored_content(const TextBoxItem* box) const;

    QPointer<CaseDocument> m_document;
    TextPropertiesRow* m_panel = nullptr;
    FocusModeColorPick* m_swatches = nullptr;
};
