#pragma once

#include "ui/preferences/preference_page.h"

#include "core/engines/presentation/caption_style.h"
#include "core/engines/presentation/caption_window.h"

#include <QPushButton>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

// A colour swatch that opens the colour dialog when clicked.
class CaptionColorButton : public QPushButton
{
    Q_OBJECT

public:
    CaptionColorButton(const QString& color, std::function<void(const QString&)> on_change, QWidget* parent = nullptr);
    void set_color(const QString& color);
    QString color() const { return m_color; }
    // Replaces the colour dialog (tests); an empty chooser restores it.
    static void set_chooser(std::function<QString(const QString& current)> chooser);

private:
    void choose();

    QString m_color;
    std::function<void(const QString&)> m_on_change;
};

// The caption band drawn as the projector draws it, over sample testimony.
class CaptionPreview : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionPreview(QWidget* parent = nullptr);
    void set_style(const CaptionStyle& style, int line_count, const QString& layout);
    // The sample lines shown for a count and layout (the third is spoken).
    static CaptionState sample_state(int line_count, const QString& layout);
    CaptionState shown() const { return sample_state(m_lines, m_layout); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptionStyle m_style;
    int m_lines = 3;
    QString m_layout;
};

// "Projector Captions": every change is stored in the `captions/` settings
// at once and applied to the running projector at once.
class CaptionsPage : public PreferencePage
{
    Q_OBJECT

public:
    explicit CaptionsPage(QWidget* parent = nullptr);

    QCheckBox* enabled_box = nullptr;
    QSpinBox* lines_box = nullptr;
    QComboBox* layout_box = nullptr;
    QSpinBox* band_box = nullptr;
    QSpinBox* font_box = nullptr;
    CaptionColorButton* band_color = nullptr;
    CaptionColorButton* current_color = nullptr;
    CaptionColorButton* prior_color = nullptr;
    CaptionPreview* preview = nullptr;
    QPushButton* restore_button = nullptr;

private:
    void store(const QString& key, const QVariant& value);
    void refresh();
    void restore();

    bool built = false;
};
