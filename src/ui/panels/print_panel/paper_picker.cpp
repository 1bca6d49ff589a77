/*
 * Offers paper sizes in a combo box and draws beside each name a faint list of the places that
 * file on it. set_papers stores two strings per entry, the English name under PAPER_ROLE and the
 * ready-made watermark under WATERMARK_ROLE. The delegate reads the second back when it measures
 * and paints a row, while every lookup by name searches the first, so the translated text on show
 * never serves as a key. A change of index leaves as paper_changed with the English name, except
 * during a refill, which blocks signals.
 */
#include "ui/panels/print_panel/paper_picker.h"

#include "core/engines/designation/court_paper.h"
#include "core/runtime/translation.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

namespace court_paper = qh::designation::court_paper;

const QColor GHOST_COLOUR(150, 150, 150);
constexpr int GHOST_INSET_PX = 8;

// The court-paper table's keys with the names shown for them; a key missing
// here shows the table's English label.
const QHash<QString, const char*>& jurisdiction_labels()
{
    // Built on the first call and never deleted, so the reference stays valid until the program
    // ends. QT_TRANSLATE_NOOP only marks the texts; label_of translates them at each call.
    static const auto* labels = new QHash<QString, const char*>{
        {QStringLiteral("US"), QT_TRANSLATE_NOOP("QuillHarbor", "United States")},
        {QStringLiteral("CA"), QT_TRANSLATE_NOOP("QuillHarbor", "Canada")},
        {QStringLiteral("MX"), QT_TRANSLATE_NOOP("QuillHarbor", "Mexico")},
        {QStringLiteral("PH"), QT_TRANSLATE_NOOP("QuillHarbor", "Philippines")},
        {QStringLiteral("CL"), QT_TRANSLATE_NOOP("QuillHarbor", "Chile")},
        {QStringLiteral("CO"), QT_TRANSLATE_NOOP("QuillHarbor", "Colombia")},
        {QStringLiteral("GB"), QT_TRANSLATE_NOOP("QuillHarbor", "United Kingdom")},
        {QStringLiteral("IE"), QT_TRANSLATE_NOOP("QuillHarbor", "Ireland")},
        {QStringLiteral("AU"), QT_TRANSLATE_NOOP("QuillHarbor", "Australia")},
        {QStringLiteral("NZ"), QT_TRANSLATE_NOOP("QuillHarbor", "New Zealand")},
        {QStringLiteral("DE"), QT_TRANSLATE_NOOP("QuillHarbor", "Germany")},
        {QStringLiteral("FR"), QT_TRANSLATE_NOOP("QuillHarbor", "France")},
        {QStringLiteral("ES"), QT_TRANSLATE_NOOP("QuillHarbor", "Spain")},
        {QStringLiteral("IT"), QT_TRANSLATE_NOOP("QuillHarbor", "Italy")},
        {QStringLiteral("NL"), QT_TRANSLATE_NOOP("QuillHarbor", "Netherlands")},
        {QStringLiteral("SE"), QT_TRANSLATE_NOOP("QuillHarbor", "Sweden")},
        {QStringLiteral("ZA"), QT_TRANSLATE_NOOP("QuillHarbor", "South Africa")},
        {QStringLiteral("IN"), QT_TRANSLATE_NOOP("QuillHarbor", "India")},
        {QStringLiteral("SG"), QT_TRANSLATE_NOOP("QuillHarbor", "Singapore")},
        {QStringLiteral("HK"), QT_TRANSLATE_NOOP("QuillHarbor", "Hong Kong")},
        {QStringLiteral("JP"), QT_TRANSLATE_NOOP("QuillHarbor", "Japan")},
        {QStringLiteral("BR"), QT_TRANSLATE_NOOP("QuillHarbor", "Brazil")},
        {QStringLiteral("EU"), QT_TRANSLATE_NOOP("QuillHarbor", "European Union courts")},
        {QStringLiteral("US_SCOTUS"), QT_TRANSLATE_NOOP("QuillHarbor", "U.S. Supreme Court (booklet)")},
    };
    return *labels;
}

QString label_of(const qh::designation::CourtPaper& entry)
{
    // A key missing from the hash yields a null pointer, which leads to the entry's own label
    // below.
    if (const char* source = jurisdiction_labels().value(entry.key))
        return qh::tr(source);
    return entry.label;
}

// The sizes whose name is a word; the others (A4, B5) read alike everywhere.
const QHash<QString, const char*>& paper_labels()
{
    static const auto* labels = new QHash<QString, const char*>{
        {QStringLiteral("Letter"), QT_TRANSLATE_NOOP("QuillHarbor", "Letter")},
        {QStringLiteral("Legal"), QT_TRANSLATE_NOOP("QuillHarbor", "Legal")},
        {QStringLiteral("Tabloid"), QT_TRANSLATE_NOOP("QuillHarbor", "Tabloid")},
        {QStringLiteral("Executive"), QT_TRANSLATE_NOOP("QuillHarbor", "Executive")},
        {QStringLiteral("Statement"), QT_TRANSLATE_NOOP("QuillHarbor", "Statement")},
    };
    return *labels;
}

constexpr int GHOST_GAP_PX = 16;

// Draws an entry's watermark in the ghost colour, right-aligned inside it and
// never over the paper's name: a narrow list shortens the watermark.
class WatermarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints background, selection and name first, so the watermark lands on
        // top of them.
        QStyledItemDelegate::paint(painter, option, index);
        const QString ghost = index.data(PaperPicker::WATERMARK_ROLE).toString();
        if (ghost.isEmpty())
            return;
        const QFontMetrics metrics(option.font);
        const int name_end = option.rect.left() + name_room(metrics, index);
        QRect area = option.rect.adjusted(0, 0, -GHOST_INSET_PX, 0);
        // The watermark starts after the name and the gap. In a row from 0 to 200 with a name 40
        // wide, name_end is 16 + 40 = 56, so the area starts at 72 and, less the 8 pixel inset, is
        // 120 wide.
        area.setLeft(std::max(area.left(), name_end + GHOST_GAP_PX));
        // In a very narrow row the left edge passes the right one, and the name stands alone.
        if (area.width() <= 0)
            return;
        // The painter goes on to other rows, so the pen must be put back.
        painter->save();
        painter->setPen(GHOST_COLOUR);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(ghost, Qt::ElideRight, area.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString ghost = index.data(PaperPicker::WATERMARK_ROLE).toString();
        if (!ghost.isEmpty()) {
            const QFontMetrics metrics(option.font);
            // Asks for just the width at which paint need not shorten the text. A name of 40 and a
            // watermark of 100 need 56 + 16 + 100 + 8 = 180, which leaves paint an area of exactly
            // 100. Change the sums in both methods together.
            size.setWidth(
                std::max(size.width(),
                         name_room(metrics, index) + GHOST_GAP_PX + metrics.horizontalAdvance(ghost) + GHOST_INSET_PX));
        }
        return size;
    }

private:
    // The name's width with the entry's own padding on its left.
    static int name_room(const QFontMetrics& metrics, const QModelIndex& index)
    {
        return 2 * GHOST_INSET_PX + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    }
};

} // namespace

PaperPicker::PaperPicker(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("PaperPicker"));
    setItemDelegate(new WatermarkDelegate(this));
    // The index also changes to -1 when the list empties, so paper_changed can carry an empty
    // name.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit paper_changed(current_paper()); });
}

QString PaperPicker::label_for(const QString& paper)
{
    if (const char* source = paper_labels().value(paper))
        return qh::tr(source);
    return paper;
}

QString PaperPicker::watermark_for(const QString& paper) { return court_paper::watermark_text(paper, 3, &label_of); }

void PaperPicker::set_papers(const QStringList& names)
{
    // Read before clear(), which drops the entry data along with the entries.
    const QString previous = current_paper();
    // Also holds back paper_changed, as this object emits it. Callers compare current_paper()
    // themselves after a refill.
    const QSignalBlocker hold(this);
    clear();
    for (const QString& name : names) {
        // addItem files its second argument under Qt::UserRole, which is PAPER_ROLE. The first
        // entry added to the empty box becomes the current one, and it stays so when the previous
        // size is not found below.
        addItem(label_for(name), name);
        setItemData(count() - 1, watermark_for(name), WATERMARK_ROLE);
    }
    // The list opens wide enough for every name beside its watermark.
    view()->setMinimumWidth(view()->sizeHintForColumn(0));
    if (!previous.isEmpty()) {
        const int at = findData(previous, PAPER_ROLE, Qt::MatchExactly);
        if (at >= 0)
            setCurrentIndex(at);
    }
}

QString PaperPicker::current_paper() const { return currentData(PAPER_ROLE).toString(); }

void PaperPicker::set_current_paper(const QString& name)
{
    // A size that is not offered leaves the selection alone. One that differs from the current
    // size announces itself through paper_changed.
    const int at = findData(name, PAPER_ROLE, Qt::MatchExactly);
    if (at >= 0)
        setCurrentIndex(at);
}

QString PaperPicker::ghost_for(const QString& name) const
{
    const int at = findData(name, PAPER_ROLE, Qt::MatchExactly);
    return at < 0 ? QString() : itemData(at, WATERMARK_ROLE).toString();
}
