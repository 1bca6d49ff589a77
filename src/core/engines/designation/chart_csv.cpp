/*
 * Writes chart rows as CSV text and reads CSV bytes back, either as rows or straight into a
 * document. Encoding passes each cell through csv_field and joins the results in chart_columns()
 * order. Both decoders share one path: the bytes become text, records_of splits the text into
 * records, and the first record serves as the header. Formula escapes are removed after the split,
 * when a cell's quotes are already gone.
 */
#include "core/engines/designation/chart_csv.h"

#include "core/engines/designation/formula_guard.h"

#include <algorithm>

namespace qh::designation::interchange {

namespace {

// Neutralising applies to string values alone, so a number such as -5 is written as it stands and
// still reads as a number.
QString csv_field(const QVariant& value)
{
    QString s;
    if (value.typeId() == QMetaType::QString)
        s = formula_guard::neutralise(value.toString());
    else
        s = value.toString();
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair goes on, or the outer pair would be
        // doubled too: a"b becomes "a""b".
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

// A state machine over the characters that accepts LF, CR and CRLF as line ends. Malformed quoting
// is kept as text and does not raise an error.
QList<QStringList> records_of(const QString& text)
{
    enum class State { StartField, InField, InQuoted, QuoteInQuoted };
    QList<QStringList> records;
    QStringList record;
    QString field;
    State state = State::StartField;
    // Tells a blank line, which yields no record, from a record whose fields are empty.
    bool record_open = false;

    const auto end_field = [&] {
        record.append(std::move(field));
        field = QString();
        record_open = true;
    };
    const auto end_record = [&] {
        if (record_open) {
            const qsizetype width = record.size();
            records.append(std::move(record));
            record = QStringList();
            record.reserve(width);
        }
        record.clear();
        record_open = false;
    };

    const QChar* const data = text.constData();
    const qsizetype n = text.size();
    // Ordinary characters are taken a run at a time, up to the next one
    // that can change the state.
    const auto run_end = [&](qsizetype from, bool quoted) {
        qsizetype j = from;
        if (quoted) {
            while (j < n && data[j] != QLatin1Char('"'))
                ++j;
        } else {
            while (j < n && data[j] != QLatin1Char(',') && data[j] != QLatin1Char('\n') &&
                   data[j] != QLatin1Char('\r') && data[j] != QLatin1Char('"'))
                ++j;
        }
        return j;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        const bool line_break = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        switch (state) {
        case State::StartField:
            if (c == QLatin1Char('"')) {
                state = State::InQuoted;
                record_open = true;
            } else if (c == QLatin1Char(',')) {
                end_field();
            } else if (line_break) {
                // After "a," the record is open, so the line break adds the empty last field; on a
                // blank line nothing is added.
                if (record_open)
                    end_field();
                end_record();
                // The LF of a CRLF pair is skipped here, so the pair counts as one line end.
                if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                const qsizetype j = std::max(i + 1, run_end(i, false));
                field.append(data + i, j - i);
                i = j - 1;
                state = State::InField;
                record_open = true;
            }
            break;
        case State::InField:
        case State::QuoteInQuoted:
            if (c == QLatin1Char('"') && state == State::QuoteInQuoted) {
                // A doubled quote stands for one quote, and the field goes on inside its quotes.
                field.append(c);
                state = State::InQuoted;
            } else if (c == QLatin1Char(',')) {
                end_field();
                state = State::StartField;
            } else if (line_break) {
                end_field();
                end_record();
                state = State::StartField;
                if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                // Text after a closing quote is kept, as spreadsheets do.
                const qsizetype j = std::max(i + 1, run_end(i, false));
                // A quote in the middle of an unquoted field stops run_end at once; taking at
                // least one character keeps that quote as text and moves the loop forward.
                field.append(data + i, j - i);
                i = j - 1;
                state = State::InField;
            }
            break;
        case State::InQuoted:
            if (c == QLatin1Char('"')) {
                state = State::QuoteInQuoted;
            } else {
                const qsizetype j = run_end(i, true);
                field.append(data + i, j - i);
                // Stops one short because the loop's own ++i moves to j.
                i = j - 1;
            }
            break;
        }
    }
    // A file cut inside a quoted field keeps what it has.
    if (state != State::StartField || record_open) {
        end_field();
        end_record();
    }
    return records;
}

QString decoded_text(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Left in place, the mark would become part of the first column name, which would then match
    // no known column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QByteArray encode_chart_csv(const QList<ChartRow>& rows)
{
    const QStringList& columns = chart_columns();
    QString out = columns.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const ChartRow& row : rows) {
        QStringList fields;
        fields.reserve(columns.size());
        for (const QString& c : columns)
            fields.append(csv_field(row.value(c)));
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QList<ChartRow> decode_chart_csv(const QByteArray& bytes)
{
    const QList<QStringList> records = records_of(decoded_text(bytes));
    QList<ChartRow> rows;
    if (records.isEmpty())
        return rows;
    const QStringList names = records.first();
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& values = records[r];
        ChartRow row;
        // Where a heading repeats, insert replaces the earlier value, so the last such column that
        // the record reaches wins.
        for (qsizetype i = 0; i < values.size() && i < names.size(); ++i)
            row.insert(names[i], formula_guard::restore(values[i]));
        if (values.size() > names.size()) {
            QStringList surplus;
            for (qsizetype i = names.size(); i < values.size(); ++i)
                surplus.append(formula_guard::restore(values[i]));
            // If the header itself has an empty name, that column's cell stays and the surplus
            // list is not stored.
            if (!row.contains(QString()))
                row.insert(QString(), surplus);
        }
        rows.append(row);
    }
    return rows;
}

DesignationDoc decode_chart_csv_document(const QByteArray& bytes)
{
    QList<QStringList> records = records_of(decoded_text(bytes));
    if (records.isEmpty())
        return from_rows({});
    // Taking the header out leaves just the data records, which is the shape from_table expects.
    const QStringList header = records.takeFirst();
    for (QStringList& values : records)
        for (QString& value : values)
            if (!value.isEmpty() && value.at(0) == QLatin1Char('\''))
                value = formula_guard::restore(value);
    return from_table(header, records);
}

} // namespace qh::designation::interchange
