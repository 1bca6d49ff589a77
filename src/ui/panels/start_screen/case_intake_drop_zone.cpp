/*
 * Turns a drag of local files into a choice of how to start a case. The zone is either idle or
 * dragging: a drag with local paths fades the title out and grows the band of targets, and leaving
 * or dropping reverses both. Moves light the target under the pointer, and the drop takes the lit
 * target as the choice. The commit step then announces the files, puts the zone back to rest and
 * announces the choice, in that order.
 */
#include "ui/panels/start_screen/case_intake_drop_zone.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "ui/panels/start_screen/choice_split.h"
#include "ui/panels/start_screen/choice_zone.h"
#include "ui/panels/start_screen/drop_paths.h"
#include "ui/widgets/start_screen/start_screen_look.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <exception>

namespace start_screen {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.case_intake_drop_zone"));
const char* const TEXT_COLOUR = "#d0d0d0";
const char* const MUTED_COLOUR = "#757575";
} // namespace

CaseIntakeDropZone::CaseIntakeDropZone(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumHeight(MIN_H);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 10, 6, 10);
    outer->setSpacing(4);
    outer->addStretch(1);
    auto* cell = new QGridLayout();
    cell->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(cell);
    outer->addStretch(1);

    m_title_block = new QWidget(this);
    m_title_block->setObjectName(QStringLiteral("drop_zone_title"));
    // The words lie on the zone's own face: a theme's face for every widget
    // would box them in (light on white in the light theme).
    start_screen::set_sheet(m_title_block, QStringLiteral("QWidget#drop_zone_title { background: transparent; }"));
    // The title shares its place with the band, so mouse events have to pass through it as if it
    // were not there.
    m_title_block->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* title_layout = new QVBoxLayout(m_title_block);
    title_layout->setContentsMargins(0, 0, 0, 0);
    title_layout->setSpacing(6);
    auto* title = new QLabel(qh::tr("Drag Files Here"), m_title_block);
    QFont title_font = title->font();
    title_font.setPixelSize(22);
    title_font.setWeight(QFont::Light);
    title->setFont(title_font);
    start_screen::set_sheet(title,
                            QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(TEXT_COLOUR)));
    title->setAlignment(Qt::AlignHCenter);
    auto* subtitle = new QLabel(qh::tr("Drop files to start a case"), m_title_block);
    start_screen::set_sheet(
        subtitle,
        QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(QLatin1String(MUTED_COLOUR)));
    subtitle->setAlignment(Qt::AlignHCenter);
    title_layout->addWidget(title);
    title_layout->addWidget(subtitle);
    // A child widget has no opacity of its own to animate, so the fade drives this effect's
    // opacity property instead. The title block owns the effect once it is set.
    m_title_effect = new QGraphicsOpacityEffect(m_title_block);
    m_title_effect->setOpacity(1.0);
    m_title_block->setGraphicsEffect(m_title_effect);
    m_title_fade = new QPropertyAnimation(m_title_effect, "opacity", this);
    m_title_fade->setDuration(FADE_MS);

    m_band = new ChoiceSplit(this);
    m_band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_NEW_CASE), qh::tr("Setup New Case"),
                                    qh::tr("All case files in one project folder")));
    m_band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_BLANK), qh::tr("Blank Stage"),
                                    qh::tr("Start fresh · files to the scrap bin")));
    m_band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_MERGE), qh::tr("Merge to Case"),
                                    qh::tr("Merge files into an existing case")));

    // Both widgets go into the same grid cell and overlap. The title is only faded, never hidden,
    // so it keeps its room in the layout and nothing jumps when a drag begins.
    cell->addWidget(m_title_block, 0, 0, Qt::AlignCenter);
    cell->addWidget(m_band, 0, 0);
}

double CaseIntakeDropZone::title_opacity() const { return m_title_effect->opacity(); }

void CaseIntakeDropZone::enter_dragging()
{
    // Entering twice during one drag changes nothing, so a running fade is not restarted.
    if (m_state != QLatin1String(STATE_IDLE))
        return;
    m_state = QString::fromLatin1(STATE_DRAGGING);
    m_title_fade->stop();
    // Starts from the opacity of the moment, not from 1.0, so a drag that returns while the title
    // is still fading in causes no flash.
    m_title_fade->setStartValue(m_title_effect->opacity());
    m_title_fade->setEndValue(0.0);
    m_title_fade->start();
    m_band->grow();
}

void CaseIntakeDropZone::enter_idle()
{
    // Does nothing when already idle, so the leave, the empty drop and the commit can all call it
    // without checking the state.
    if (m_state != QLatin1String(STATE_DRAGGING))
        return;
    m_state = QString::fromLatin1(STATE_IDLE);
    m_band->shrink();
    m_title_fade->stop();
    // A drag that leaves with the title at 0.4 fades from 0.4 to 1.0, over the same FADE_MS as a
    // full fade.
    m_title_fade->setStartValue(m_title_effect->opacity());
    m_title_fade->setEndValue(1.0);
    m_title_fade->start();
}

// Converts from this widget's x to the band's own: with the band's left edge at 6, a pointer at
// 106 becomes 100.
int CaseIntakeDropZone::band_x(int x) const { return x - m_band->geometry().left(); }

void CaseIntakeDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without local paths is refused before the state changes, so the title stays and no
    // targets grow.
    if (local_paths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    enter_dragging();
    event->acceptProposedAction();
}

void CaseIntakeDropZone::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_state != QLatin1String(STATE_DRAGGING)) {
        event->ignore();
        return;
    }
    // Lit again on each move, because the lit zone is what dropEvent reads as the choice.
    m_band->light(m_band->zone_for_x(band_x(static_cast<int>(event->position().x()))));
    event->acceptProposedAction();
}

void CaseIntakeDropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    enter_idle();
    QWidget::dragLeaveEvent(event);
}

void CaseIntakeDropZone::dropEvent(QDropEvent* event)
{
    // The paths are read afresh from the drop itself; none are kept from the drag's entry.
    const QStringList paths = local_paths(event->mimeData());
    if (paths.isEmpty()) {
        enter_idle();
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    ChoiceZone* chosen = nullptr;
    // The lit zone wins over the release position, so the user gets the target that was
    // highlighted. Were several lit, the last in the band's order would be taken.
    for (ChoiceZone* z : m_band->zones()) {
        if (z->is_lit())
            chosen = z;
    }
    // With nothing lit, as when no move came between entry and release, the release position
    // decides.
    if (!chosen)
        chosen = m_band->zone_for_x(band_x(static_cast<int>(event->position().x())));
    // When the position matches no zone either, the drop counts as a new case, so a drop with
    // paths always has a key.
    commit(chosen ? chosen->key() : QString::fromLatin1(CHOICE_NEW_CASE), paths);
}

void CaseIntakeDropZone::commit(const QString& key, const QStringList& paths)
{
    // Directly connected handlers run inside these emits. A standard exception from one ends here
    // as a warning instead of passing out through Qt's event delivery, and the steps after it are
    // skipped.
    try {
        emit files_dropped(QStringList(paths));
        // A key that matches no zone only loses the flare; the choice is still announced.
        if (ChoiceZone* z = m_band->zone_for_key(key))
            z->flare();
        m_band->unlight_all();
        // The zone is back in its idle state before the choice goes out, so a handler that reads
        // state() or takes a long time does not find it still dragging.
        enter_idle();
        emit choice_selected(key, QStringList(paths));
    } catch (const std::exception& e) {
        // An exception's text can carry a file path, so it is redacted before it is logged.
        logger.warning(QStringLiteral("CaseIntakeDropZone: drop handler failed — %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

} // namespace start_screen
