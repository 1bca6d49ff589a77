#pragma once

#include "ui/panels/resource_manager/card_drag.h"

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class CanvasObjectItem;
class CalloutItem;
class CaseDocument;
class QMimeData;
class MatrixSlideObjects;
class PDFManager;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One callout: its thumbnail, short id, citation and notes.
class CalloutCard : public QFrame
{
    Q_OBJECT

public:
    CalloutCard(const QString& object_id, const std::optional<QVariantMap>& metadata, CalloutItem* callout,
                const QString& view_mode, QWidget* parent = nullptr);

    QString object_id() const { return m_id; }
    QImage source_image() const { return m_source; }
    void take_source_image(const QImage& image);
    void refresh_thumbnail(CalloutItem* callout);
    void update_citation(const QString& text);
    void update_notes(const QString& text);
    // What a card's drag carries: the shared "callout_obj:" text and the
    // private format the canvas acts on (outside text never places).
    static QMimeData* drag_data(const QString& object_id);
    QString citation() const;
    bool has_thumbnail() const;

signals:
    void double_clicked(const QString& object_id);
    void notes_edited(const QString& object_id, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load_thumbnail(int retries);
    void scale_thumbnail();

    QString m_id;
    QString m_view_mode;
    QPointer<CalloutItem> m_callout;
    QImage m_source;
    QLabel* m_thumb;
    QLabel* m_citation;
    QLineEdit* m_notes;
    CardDrag m_drag;
    int m_attempt = 0;
};

// A collapsible section of the callouts of one source.
class SourceAccordion : public QFrame
{
    Q_OBJECT

public:
    SourceAccordion(const std::optional<QString>& source_id, const QString& title, QWidget* parent = nullptr);

    QString title() const;
    void add_card(CalloutCard* card);
    void remove_card(const QString& object_id);
    bool is_empty() const { return m_cards.isEmpty(); }
    QStringList card_ids() const;
    CalloutCard* card(const QString& id) const { return m_cards.value(id); }
    void toggle_expand();
    bool is_expanded() const { return m_expanded; }

private:
    QToolButton* m_toggle;
    QLabel* m_title;
    QWidget* m_header;
    QWidget* m_content;
    QVBoxLayout* m_content_layout;
    QHash<QString, CalloutCard*> m_cards;
    QStringList m_order;
    bool m_expanded = true;
};

class CalloutsEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit CalloutsEmptyState(QWidget* parent = nullptr);

signals:
    void create_callout_clicked();
};

// The Callouts page: every callout the registry has registered, grouped by
// the page or picture it crops. Cleared and read again when a case opens,
// so no card of the previous case remains.
class CalloutsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalloutsWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);

    QString view_mode() const { return m_view_mode; }
    void set_view_mode(const QString& mode);
    int card_count() const { return int(m_cards.size()); }
    CalloutCard* card(const QString& id) const { return m_cards.value(id); }
    QList<SourceAccordion*> sections() const;
    bool showing_empty_state() const;
    QString count_text() const;
    void refresh();
    void select_on_canvas(const QString& object_id);
    // The case document the cards follow: a card shows its callout's stored
    // notes and citation again when the record changes (an undo).
    void set_document(CaseDocument* document);

private:
    void subscribe();
    void on_record_changed(const QString& id);
    void clear_all();
    void on_registered(const QString& id, CanvasObjectItem* item);
    void on_removed(const QString& id);
    void on_metadata(const QString& id, const QVariantMap& data);
    SourceAccordion* section_for(const std::optional<QString>& source_id);
    CalloutCard* make_card(const QString& id, CalloutItem* callout);
    void rebuild_view();
    void update_stack();

    QPointer<MatrixSlideObjects> m_registry;
    QPointer<CaseDocument> m_document;
    QString m_view_mode = QStringLiteral("list");
    QHash<QString, CalloutCard*> m_cards;
    QList<QPair<std::optional<QString>, SourceAccordion*>> m_sections;
    QStackedWidget* m_stack;
    QVBoxLayout* m_list_layout;
    QLabel* m_count;
};
