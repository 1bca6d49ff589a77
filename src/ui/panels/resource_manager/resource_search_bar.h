#pragma once

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class DropDownButton;
class QLineEdit;
class QPushButton;

// The filter row under the search field: one toggle per file kind, then
// sorting, numbering, a prefix and the column strip, which are shown and
// not acted on yet.
class ResourceSearchFilterBtns : public QWidget
{
    Q_OBJECT

public:
    explicit ResourceSearchFilterBtns(QWidget* parent = nullptr);

    // The checked kind keys in kind order; empty means no kind filter.
    QStringList selected_kinds() const;
    // The kind toggles in kind order.
    QList<QPushButton*> kind_buttons() const;

signals:
    void kinds_changed(const QStringList& kinds);

private:
    struct KindToggle
    {
        QString key;
        QPushButton* button = nullptr;
    };
    QList<KindToggle> m_kinds;
};

// The Case Files search bar: the tab button that shows the filter row, the
// keyword field and the two-part "Filter" button whose arrow part carries
// the panel's tools menu. It matches nothing itself: it reports the field's
// text once typing pauses and the checked kinds at once.
class ResourceSearchBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int QUIET_MS = 120;

    explicit ResourceSearchBar(QWidget* parent = nullptr);

    QPushButton* tab_btn() const { return m_tab_btn; }
    QLineEdit* search_edit() const { return m_search_edit; }
    DropDownButton* dropdown_btn() const { return m_dropdown_btn; }
    // Built on first use (start-up does without it), hidden at first.
    ResourceSearchFilterBtns* filter_btns();
    QStringList selected_kinds() const;
    // Shows the filter row when hidden, hides it otherwise; checked kinds
    // stay in force either way.
    void toggle_filters();

signals:
    void textChanged(const QString& text);
    void kinds_changed(const QStringList& kinds);

private:
    QPushButton* m_tab_btn;
    QLineEdit* m_search_edit;
    DropDownButton* m_dropdown_btn;
    ResourceSearchFilterBtns* m_filter_btns = nullptr;
    QTimer m_quiet;
};
