// The Spanish catalogue the build ships holds a finished translation of every
// text the sources mark. lupdate, run as the update_translations target runs
// it, refreshes a scratch copy of the catalogue: a text marked since the
// catalogue was last refreshed arrives there unfinished.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString UPDATE_HINT = QStringLiteral(
    "Run `cmake --build build --target update_translations`, translate each new entry of "
    "translations/quillharbor_es.ts (every plural form) and remove its type=\"unfinished\".");

// Sources of the catalogue's entries that would show untranslated: unfinished
// (new ones included), or without a text for every form.
struct Audit
{
    // Entries counted, without those marked vanished or obsolete.
    int texts = 0;
    QStringList untranslated;
};

// Reads the catalogue in one pass, gathering the state of each message and judging it at its end
// tag. A file that cannot be opened gives 0 texts and an empty list, the same list as a complete
// catalogue, so callers must check the count too.
Audit audit(const QString& ts_path)
{
    Audit out;
    QFile file(ts_path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString source;
    bool unfinished = false, vanished = false, empty = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement() && name == QLatin1String("message")) {
            source.clear();
            // Reset for each message, or one unfinished entry would mark all that follow it.
            unfinished = vanished = empty = false;
        } else if (xml.isStartElement() && name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.isStartElement() && name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // A finished translation has no type attribute, which reads as an empty string and
            // leaves both flags false.
            unfinished = type == QLatin1String("unfinished");
            vanished = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            bool forms = false;
            QString text;
            // The name is asked for afresh because the reader has moved on from the token `name`
            // was taken from. atEnd() also turns true on a parse error, so a truncated file ends
            // the loop.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("translation")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    forms = true;
                    // One blank form is enough: "%n hoja" followed by an empty form leaves `empty`
                    // true, and a later filled form does not clear it.
                    empty = empty || xml.readElementText().trimmed().isEmpty();
                } else if (xml.isCharacters()) {
                    text += xml.text();
                }
            }
            // With plural forms, `text` holds just the whitespace between them, so it is judged
            // only when no form was seen.
            empty = empty || (!forms && text.trimmed().isEmpty());
        } else if (xml.isEndElement() && name == QLatin1String("message") && !vanished) {
            ++out.texts;
            if (unfinished || empty)
                out.untranslated << source;
        }
    }
    // A parse error stops the loop early; listing it here keeps a half-read catalogue from passing
    // as complete.
    if (xml.hasError())
        out.untranslated << QStringLiteral("(unreadable catalogue: %1)").arg(xml.errorString());
    return out;
}

// Every source, header and form under `root`, as the update target lists them.
QStringList sources_under(const QString& root)
{
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // QDirIterator promises no order, so sorting gives lupdate the same list on each run.
    out.sort();
    return out;
}

// A copy of `catalogue` in `dir`, refreshed by lupdate from `sources`; empty
// when lupdate fails.
QString refreshed(const QString& catalogue, const QStringList& sources, const QTemporaryDir& dir, QString* log)
{
    const QString probe = dir.filePath(QStringLiteral("probe_es.ts"));
    const QString list = dir.filePath(QStringLiteral("sources.lst"));
    // QFile::copy does not overwrite, and the probe of an earlier call may still be in the same
    // folder.
    QFile::remove(probe);
    if (!QFile::copy(catalogue, probe))
        return {};
    // The copy takes over the permissions of the catalogue, which may be read-only, while lupdate
    // has to write to it.
    QFile(probe).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile listing(list);
    // The paths go into a file, one per line, which lupdate reads through the @ argument; the
    // command line stays short however many sources there are.
    if (!listing.open(QIODevice::WriteOnly) || listing.write((sources.join(QLatin1Char('\n')) + '\n').toUtf8()) < 0)
        return {};
    // Closing flushes the list to disk before lupdate starts.
    listing.close();
    // The options arrive as one string parted by '|': "a|b" becomes two arguments, and empty parts
    // are dropped.
    QStringList args = QString::fromUtf8(QH_LUPDATE_OPTIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    args << QStringLiteral("-I") << QStringLiteral(QH_LUPDATE_INCLUDE) << QLatin1Char('@') + list
         << QStringLiteral("-ts") << probe;
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(QH_LUPDATE), args);
    // The wait also fails when lupdate could not be started or runs past 120 seconds. Only this
    // path fills the log.
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        *log = QString::fromLocal8Bit(lupdate.readAll());
        return {};
    }
    return probe;
}

// Keeps a failure message readable: of 30 texts it shows the first 25 and then "… and 5 more".
QString listed(const QStringList& texts)
{
    QStringList shown = texts.mid(0, 25);
    if (texts.size() > shown.size())
        shown << QStringLiteral("… and %1 more").arg(texts.size() - shown.size());
    return shown.join(QStringLiteral("\n  "));
}

} // namespace

TEST(TranslationCatalogue, TheShippedSpanishCatalogueTranslatesEveryMarkedText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString log;
    const QString probe = refreshed(QStringLiteral(QH_SPANISH_CATALOGUE), sources_under(QStringLiteral(QH_SOURCE_DIR)),
                                    dir, &log);
    ASSERT_FALSE(probe.isEmpty()) << log.toStdString();
    const Audit found = audit(probe);
    // An empty audit has nothing untranslated either, so this count keeps the next check from
    // passing on a catalogue that was hardly read.
    EXPECT_GT(found.texts, 1000) << "lupdate found too few texts under " << QH_SOURCE_DIR;
    EXPECT_TRUE(found.untranslated.isEmpty()) << found.untranslated.size() << " of " << found.texts
                                              << " texts the window shows have no finished Spanish translation:\n  "
                                              << listed(found.untranslated).toStdString() << "\n"
                                              << UPDATE_HINT.toStdString();
}

// Each way a text reaches the window untranslated is caught: a newly marked
// text, an entry left unfinished, an entry without text, a plural form left
// empty. A finished catalogue of the same sources passes.
TEST(TranslationCatalogue, EachWayATextStaysUntranslatedIsCaught)
{
    // Three marked texts, one of them with plural forms; the cases below vary only what the
    // catalogue holds for them.
    const QByteArray source = "#include \"core/runtime/translation.h\"\n"
                              "QString a() { return qh::tr(\"Exhibit\"); }\n"
                              "QString b() { return qh::tr(\"Close\"); }\n"
                              "QString c(int n) { return qh::trn(\"%n sheet(s)\", nullptr, n); }\n";
    const QByteArray exhibit = "<message><source>Exhibit</source><translation>Prueba</translation></message>";
    const QByteArray close = "<message><source>Close</source><translation>Cerrar</translation></message>";
    const QByteArray sheets = "<message numerus=\"yes\"><source>%n sheet(s)</source><translation>"
                              "<numerusform>%n hoja</numerusform><numerusform>%n hojas</numerusform>"
                              "</translation></message>";
    const struct
    {
        const char* name;
        QByteArray entries;
        // The sources the audit must report, in catalogue order.
        QStringList untranslated;
    } cases[] = {
        {"finished", exhibit + close + sheets, {}},
        {"new text", exhibit + sheets, {"Close"}},
        {"unfinished",
         exhibit + sheets +
             "<message><source>Close</source><translation type=\"unfinished\">Cerrar</translation>"
             "</message>",
         {"Close"}},
        {"empty", exhibit + sheets + "<message><source>Close</source><translation></translation></message>", {"Close"}},
        {"empty plural form",
         exhibit + close +
             "<message numerus=\"yes\"><source>%n sheet(s)</source><translation><numerusform>%n hoja</numerusform>"
             "<numerusform></numerusform></translation></message>",
         {"%n sheet(s)"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString code = dir.filePath(QStringLiteral("texts.cpp"));
    QFile file(code);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(source), source.size());
    // The source must be on disk before lupdate reads it in the loop.
    file.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shipped = dir.filePath(QStringLiteral("shipped_es.ts"));
        QFile ts(shipped);
        ASSERT_TRUE(ts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
                               "language=\"es\"><context><name>QuillHarbor</name>" +
            c.entries + "</context></TS>\n";
        ASSERT_EQ(ts.write(xml), xml.size());
        ts.close();
        QString log;
        const QString probe = refreshed(shipped, {code}, dir, &log);
        ASSERT_FALSE(probe.isEmpty()) << log.toStdString();
        const Audit found = audit(probe);
        // The count is 3 in every case: "new text" ships only two entries, and lupdate adds the
        // missing "Close" as unfinished.
        EXPECT_EQ(found.texts, 3);
        EXPECT_EQ(found.untranslated, c.untranslated) << listed(found.untranslated).toStdString();
    }
}
