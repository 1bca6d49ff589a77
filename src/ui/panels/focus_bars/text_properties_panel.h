#pragma once

#include "core/focus/text_properties.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class DefaultBtnDropdown;
class QLineEdit;
class QPushButton;

// Font family, size, bold, italic, underline, strike-through and alignment
// of a text box or stamp, as one record.
class TextPropertiesPanel : public QWidget
{
    Q_OBJECT

public:
    static const QStringList& font_families();

    explicit TextPropertiesPanel(QWidget* parent = nullptr);
    // Shows the keys present; emits nothing.
    void set_properties(const QVariantMap& properties);
    TextProperties current() const;
    QVariantMap properties() const { return current().to_map(); }
    void set_alignment(Qt::Alignment alignment);

    DefaultBtnDropdown* font_button = nullptr;
    QLineEdit* size_input = nullptr;
    QPushButton* bold_button = nullptr;
    QPushButton* italic_button = nullptr;
    QPushButton* underline_button = nullptr;
    QPushButton* strike_button = nullptr;
    QPushButton* align_left_button = nullptr;
    QPushButton* align_center_button = nullptr;
    QPushButton* align_right_button = nullptr;

signals:
    void properties_changed(const QVariantMap& properties);

private:
    void show_alignment(Qt::Alignment alignment);

    QString m_family = QStringLiteral("Arial");
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
