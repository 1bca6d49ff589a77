#include "ui/panels/start_screen/case_intake_drop_zone.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "ui/panels/start_screen/choice_split.h"
#include "ui/panels/start_screen/choice_zone.h"
#include "ui/panels/start_screen/drop_paths.h"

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

    _title_block = new QWidget(this);
    _title_block->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* title_layout = new QVBoxLayout(_title_block);
    title_layout->setContentsMargins(0, 0, 0, 0);
    title_layout->setSpacing(6);
    auto* title = new QLabel(qh::tr("Drag Files Here"), _title_block);
    QFont title_font = title->font();
    title_font.setPixelSize(22);
    title_font.setWeight(QFont::Light);
    title->setFont(title_font);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(TEXT_COLOUR)));
    title->setAlignment(Qt::AlignHCenter);
    auto* subtitle = new QLabel(qh::tr("Drop files to start a case"), _title_block);
    subtitle->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(QLatin1String(MUTED_COLOUR)));
    subtitle->setAlignment(Qt::AlignHCenter);
    title_layout->addWidget(title);
    title_layout->addWidget(subtitle);
    _title_effect = new QGraphicsOpacityEffect(_title_block);
    _title_effect->setOpacity(1.0);
    _title_block->setGraphicsEffect(_title_effect);
    _title_fade = new QPropertyAnimation(_title_effect, "opacity", this);
    _title_fade->setDuration(FADE_MS);

    _band = new ChoiceSplit(this);
    _band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_NEW_CASE), qh::tr("Setup New Case"),
                                   qh::tr("All case files in one project folder")));
    _band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_BLANK), qh::tr("Blank Stage"),
                                   qh::tr("Start fresh · files to the scrap bin")));
    _band->add_zone(new ChoiceZone(QString::fromLatin1(CHOICE_MERGE), qh::tr("Merge to Case"),
                                   qh::tr("Merge files into an existing case")));

    cell->addWidget(_title_block, 0, 0, Qt::AlignCenter);
    cell->addWidget(_band, 0, 0);
}

double CaseIntakeDropZone::title_opacity() const { return _title_effect->opacity(); }

void CaseIntakeDropZone::_enter_dragging()
{
    if (_state != QLatin1String(STATE_IDLE))
        return;
    _state = QString::fromLatin1(STATE_DRAGGING);
    _title_fade->stop();
    _title_fade->setStartValue(_title_effect->opacity());
    _title_fade->setEndValue(0.0);
    _title_fade->start();
    _band->grow();
}

void CaseIntakeDropZone::_enter_idle()
{
    if (_state != QLatin1String(STATE_DRAGGING))
        return;
    _state = QString::fromLatin1(STATE_IDLE);
    _band->shrink();
    _title_fade->stop();
    _title_fade->setStartValue(_title_effect->opacity());
    _title_fade->setEndValue(1.0);
    _title_fade->start();
}

int CaseIntakeDropZone::_band_x(int x) const { return x - _band->geometry().left(); }

void CaseIntakeDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    if (local_paths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    _enter_dragging();
    event->acceptProposedAction();
}

void CaseIntakeDropZone::dragMoveEvent(QDragMoveEvent* event)
{
    if (_state != QLatin1String(STATE_DRAGGING)) {
        event->ignore();
        return;
    }
    _band->light(_band->zone_for_x(_band_x(static_cast<int>(event->position().x()))));
    event->acceptProposedAction();
}

void CaseIntakeDropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    _enter_idle();
    QWidget::dragLeaveEvent(event);
}

void CaseIntakeDropZone::dropEvent(QDropEvent* event)
{
    const QStringList paths = local_paths(event->mimeData());
    if (paths.isEmpty()) {
        _enter_idle();
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    ChoiceZone* chosen = nullptr;
    for (ChoiceZone* z : _band->zones()) {
        if (z->is_lit())
            chosen = z;
    }
    if (!chosen)
        chosen = _band->zone_for_x(_band_x(static_cast<int>(event->position().x())));
    _commit(chosen ? chosen->key() : QString::fromLatin1(CHOICE_NEW_CASE), paths);
}

void CaseIntakeDropZone::_commit(const QString& key, const QStringList& paths)
{
    try {
        emit files_dropped(QStringList(paths));
        if (ChoiceZone* z = _band->zone_for_key(key))
            z->flare();
        _band->unlight_all();
        _enter_idle();
        emit choice_selected(key, QStringList(paths));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("CaseIntakeDropZone: drop handler failed — %1")
                           .arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

} // namespace start_screen
