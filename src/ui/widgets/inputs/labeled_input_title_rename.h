#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

// A title renamed in place: double-clicking the label swaps in a line edit;
// Return, the end of editing or losing focus commits the trimmed text once.
class LabeledInputTitleRename : public QWidget
{
    Q_OBJECT
public:
    explicit LabeledInputTitleRename(const QString& text = {}, QWidget* parent = nullptr);

    QStackedWidget* stack = nullptr;
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;

    // Sets the title without emitting anything.
    void set_text(const QString& text);
    QString text() const;
    void set_label_style(const QString& style_sheet);
    void set_edit_style(const QString& style_sheet);
    void setAlignment(Qt::Alignment alignment);
    bool is_editing() const;

signals:
    void textChanged(const QString& text);
    void editingFinished(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin_edit();
    void commit();

    bool m_editing = false;
};
