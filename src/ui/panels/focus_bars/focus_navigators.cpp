/*
 * Shows where the reader stands in a PDF manager and lets them ask for another place: a counter
 * with two step buttons for documents and a vertical slider for pages. The manager's change
 * signals make the widgets refresh their numbers, shown counted from 1. Requests go out only as
 * the widgets' own signals, so a click does not move the counter until the manager reports a new
 * document. Without a manager both show what set_status or set_range is given.
 */
#include "ui/panels/focus_bars/focus_navigators.h"

#include "core/runtime/translation.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/services/pdf/pdf_manager.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

FocusDocumentNavigator::FocusDocumentNavigator(QWidget* parent, PDFManager* manager)
    : QWidget(parent), m_manager(manager)
{
    setFixedSize(120, 60);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(5);
    // The tools and video marks are glyphs: no installed font has them.
    for (const char* glyph : std::initializer_list<const char*>{"tools", nullptr, "video_camera"}) {
        // A null glyph stands for the plain "+" button. The choice of tip below tests for null
        // first too, because strcmp must not be given a null pointer.
        auto* b = new QPushButton(glyph ? QString() : QStringLiteral("+"), this);
        if (glyph) {
            b->setIcon(glyph_icon(QString::fromLatin1(glyph), QColor(0x33, 0x33, 0x33), 12));
            b->setIconSize(QSize(12, 12));
        }
        b->setFixedSize(25, 20);
        // Dark words of its own: a dark theme's light ones would not read on the light face.
        b->setStyleSheet(QStringLiteral("QPushButton { font-size: 10px; color: #333; background: #EEE;"
                                        " border: 1px solid #CCC; border-radius: 2px; }"));
        // Nothing is behind them yet.
        unavailable_control::mark(b,
                                  !glyph                                 ? qh::tr("Adding a document")
                                      : std::strcmp(glyph, "tools") == 0 ? qh::tr("Document tools")
                                                                         : qh::tr("Video"));
        tools->addWidget(b);
    }
    column->addLayout(tools);
    auto* steps = new QHBoxLayout;
    steps->setSpacing(5);
    const QString blue = QStringLiteral("QPushButton { background: #0078D7; color: white; font-weight: bold; "
                                        "border-radius: 3px; } QPushButton:hover { background: #005A9E; }");
    prev_button = new QPushButton(QStringLiteral("<"), this);
    next_button = new QPushButton(QStringLiteral(">"), this);
    for (QPushButton* b : {prev_button, next_button}) {
        b->setFixedSize(25, 25);
        b->setStyleSheet(blue);
    }
    m_status = new QLabel(QStringLiteral("1/1"), this);
    m_status->setStyleSheet(QStringLiteral("font-weight: bold; color: #333;"));
    steps->addWidget(prev_button);
    steps->addWidget(m_status);
    steps->addWidget(next_button);
    column->addLayout(steps);
    connect(prev_button, &QPushButton::clicked, this, &FocusDocumentNavigator::prev_document);
    connect(next_button, &QPushButton::clicked, this, &FocusDocumentNavigator::next_document);
    if (m_manager) {
        connect(m_manager, &PDFManager::document_changed, this, [this] { follow_manager(); });
        // The manager is held as a raw pointer, so it is cleared when the manager dies;
        // follow_manager then leaves the last counter standing.
        connect(m_manager, &QObject::destroyed, this, [this] { m_manager = nullptr; });
        follow_manager();
    }
}

void FocusDocumentNavigator::follow_manager()
{
    // The index counts from 0 and the display from 1: index 2 in a list of 5 shows 3/5.
    if (m_manager)
        set_status(m_manager->current_pdf_index() + 1, int(m_manager->pdf_list().size()));
}

void FocusDocumentNavigator::set_status(int current, int total)
{
    m_status->setText(QStringLiteral("%1/%2").arg(current).arg(total));
}

QString FocusDocumentNavigator::status_text() const { return m_status->text(); }

FocusPageNavigator::FocusPageNavigator(QWidget* parent, PDFManager* given) : QWidget(parent)
{
    setFixedWidth(40);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 10, 5, 10);
    m_label = new QLabel(QStringLiteral("1"), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; background: #0078D7; border-radius: 3px; padding: 2px;"));
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setRange(1, 100);
    m_slider->setValue(1);
    column->addWidget(m_label);
    column->addWidget(m_slider, 1);
    // Runs for a change of value by drag or by set_range, so page_changed also follows a page turn
    // that came from the manager.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_label->setText(QString::number(value));
        emit page_changed(value);
    });
    PDFManager* manager = given;
    if (!manager)
        return;
    // The manager is not kept as a member; the guard in both handlers turns null once it is
    // destroyed, and they then do nothing.
    QPointer<PDFManager> guard(manager);
    connect(manager, &PDFManager::page_changed, this, [this, guard](int page) {
        if (guard)
            set_range(page + 1, guard->get_total_pages());
    });
    connect(manager, &PDFManager::document_changed, this, [this, guard] {
        if (guard)
            set_range(guard->current_page() + 1, guard->get_total_pages());
    });
    set_range(manager->current_page() + 1, manager->get_total_pages());
}

void FocusPageNavigator::set_range(int current, int total)
{
    // The maximum goes first, or a page beyond the old end would be cut to it: page 7 of 10, after
    // a document of 3 pages, would stop at 3. With a total of 0 the maximum is held at 1, since a
    // lower one would pull the minimum down with it.
    m_slider->setMaximum(std::max(1, total));
    m_slider->setValue(current);
    // An unchanged value emits nothing, so the label is written here as well; it shows the number
    // as given even where the slider clamps it.
    m_label->setText(QString::number(current));
}

QString FocusPageNavigator::label_text() const { return m_label->text(); }
