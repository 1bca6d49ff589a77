#pragma once

#include "ui/panels/resource_manager/card_drag.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class MatrixSlideObjects;
class PDFManager;
class QLabel;
class QLineEdit;
class QMimeData;
class QVBoxLayout;

// One flag as the Flags page lists it.
struct FlagEntry
{
    QString obj_id;
    QString name;
    std::optional<QString> color;
    QString when; // "yyyy-MM-dd", or empty
    std::optional<QString> timeline_id;
    double content_x = 0.0;
};

// One flag: its colour swatch, name and date. Dragged, it carries the shared
// "flag_obj:" text and the private format the canvas acts on; a double-click
// opens its timeline in the editor.
class FlagCard : public QFrame
{
    Q_OBJECT

public:
    static inline const QString DEFAULT_SWATCH = QStringLiteral("#CFE2F3");
    static inline const QString DRAG_PREFIX = QStringLiteral("flag_obj:");

    FlagCard(const QString& object_id, const QString& name, const std::optional<QString>& color, const QString& when,
             const std::optional<QString>& timeline_id, QWidget* parent = nullptr);

    QString object_id() const { return m_id; }
    std::optional<QString> timeline_id() const { return m_timeline_id; }
    QString name_text() const;
    QString date_text() const;
    // "#rrggbb" in lower case.
    QString swatch_color() const { return m_swatch; }
    static QMimeData* drag_data(const QString& object_id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_id;
    std::optional<QString> m_timeline_id;
    QString m_swatch;
    QLabel* m_name;
    QLabel* m_date = nullptr;
    CardDrag m_drag;
};

// The Flags page: every flag of the case, stored on any slide or live on the
// current one (the live state wins), under a header per timeline and in date
// order along it, filtered by name. It only reads.
class FlagsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FlagsWidget(QWidget* parent = nullptr, PDFManager* pdf_manager = nullptr);

    void refresh();
    QString count_text() const;
    int card_count() const { return m_cards; }
    int refresh_count() const { return m_refreshes; }
    QLineEdit* search_field() const { return m_search; }
    // Headers and cards in list order.
    QList<QWidget*> rows() const;

    // Stored entries first, then live ones: a live entry replaces its stored
    // one in place, the others follow.
    static QList<FlagEntry> merge_entries(const QList<FlagEntry>& stored, const QList<FlagEntry>& live);

private:
    void subscribe();
    void schedule_refresh();
    QList<FlagEntry> stored_entries() const;
    QList<FlagEntry> live_entries() const;
    QString header_text(const std::optional<QString>& timeline_id) const;

    QPointer<PDFManager> m_pdf_manager;
    QPointer<MatrixSlideObjects> m_registry;
    QLineEdit* m_search;
    QVBoxLayout* m_list;
    QLabel* m_count;
    QString m_filter;
    bool m_refresh_pending = false;
    int m_cards = 0;
    int m_refreshes = 0;
};
