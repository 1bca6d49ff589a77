/*
 * Checks that the language stored in the settings reaches the texts on the dashboard and the
 * new-case page. A table holds the expected Spanish and English texts; for each row the language
 * is stored, the translators are installed and a new dashboard is built, from which the captions
 * are read back. The translators sit on the application object, which outlives a test, so the
 * fixture and the loop both remove them. A second test covers texts that the catalogue lacks.
 */
#include "core/runtime/translation.h"
#include "core/settings/language_settings.h"
#include "test_support.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using start_screen::DashboardScreen;
using start_screen::NewCasePage;

namespace {

// One language and the texts expected under it, held as UTF-8 since the Spanish ones have accents.
struct LanguageCase
{
    const char* language;
    std::vector<std::pair<const char*, const char*>> buttons; // key, caption
    const char* create;
    const char* cancel;
    const char* name_placeholder;
    // Each must appear among the page's labels; their order and any further labels are not
    // checked.
    std::vector<const char*> labels;
    const char* one_file;
    const char* three_files;
};

// The search is recursive, so labels nested in inner containers are found too.
QStringList label_texts(const QWidget& root)
{
    QStringList out;
    for (const QLabel* label : root.findChildren<QLabel*>())
        out << label->text();
    return out;
}

} // namespace

// The language is chosen the way the program chooses it at start (the stored
// ui/language, read by install_translators), from the catalogue the build
// compiles with lrelease; the texts are read back from the widgets.
class StartScreenLanguage : public ::testing::Test
{
protected:
    // An inherited QH_LANG or a leftover setting must not take part: the language a test stores is
    // the one under test.
    void SetUp() override
    {
        clear_test_settings();
        qunsetenv("QH_LANG");
    }
    void TearDown() override
    {
        qh::uninstall_translators(QCoreApplication::instance());
        clear_test_settings();
    }
};

TEST_F(StartScreenLanguage, TheStoredLanguageTranslatesTheButtonsAndTheNewCasePage)
{
    const std::vector<LanguageCase> cases = {
        {"es",
         {{"new", "NUEVO"},
          {"import", "IMPORTAR CASO"},
          {"sync", "SINCRONIZAR"},
          {"open", "ABRIR"},
          {"export", "EXPORTAR"},
          {"purge", "PURGAR"},
          {"canvas", "NUEVO LIENZO"}},
         "Crear caso nuevo",
         "Volver / Cancelar",
         "Nombre del nuevo caso",
         {"NUEVO CASO",
          "Nombre del caso:", "Ubicación del caso:", "Número de caso / expediente:", "Tribunal / jurisdicción:"},
         "Se añadirá 1 archivo",
         "Se añadirán 3 archivos"},
        {"en",
         {{"new", "NEW"},
          {"import", "IMPORT CASE"},
          {"sync", "SYNC"},
          {"open", "OPEN"},
          {"export", "EXPORT"},
          {"purge", "PURGE"},
          {"canvas", "NEW CANVAS"}},
         "Create New Case",
         "Back / Cancel",
         "New Case Name",
         {"NEW CASE", "Case Name:", "Case Location:", "Case Number / Docket:", "Court / Jurisdiction:"},
         "1 file(s) will be added",
         "3 file(s) will be added"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        EXPECT_FALSE(test_files::write_bytes(dir.filePath(QString::fromLatin1(name)), "x").isEmpty());

    // An ASSERT that fails in the loop leaves the whole test, so the languages after it are not
    // run.
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        // Without this the Spanish translators of the first pass would still be installed when the
        // English one starts.
        qh::uninstall_translators(QCoreApplication::instance());
        language_settings::set_language(QString::fromLatin1(c.language));
        const auto installed = qh::install_translators(QCoreApplication::instance());
        // Only Spanish has to bring a catalogue; the English row makes no demand on what was
        // installed.
        if (QByteArray(c.language) == "es") {
            ASSERT_FALSE(installed.isEmpty());
            EXPECT_TRUE(installed.first()->filePath().endsWith(QStringLiteral("quillharbor_es.qm")));
        }

        // Built after the translators are in place and anew for each language, so no live
        // retranslation of widgets is relied on.
        DashboardScreen screen(nullptr);
        for (const auto& [key, caption] : c.buttons) {
            const auto* button = screen.button(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_EQ(button->caption(), QString::fromUtf8(caption)) << key;
        }
        NewCasePage* page = screen.new_case_page();
        EXPECT_EQ(page->create_button()->text(), QString::fromUtf8(c.create));
        EXPECT_EQ(page->cancel_button()->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(page->name_edit()->placeholderText(), QString::fromUtf8(c.name_placeholder));
        const QStringList labels = label_texts(*page);
        for (const char* label : c.labels)
            EXPECT_TRUE(labels.contains(QString::fromUtf8(label)))
                << label << " among " << labels.join(" | ").toStdString();

        // The count picks the plural form the catalogue holds for n.
        page->prefill_from_drop({dir.filePath("a.pdf")});
        // One file gives "Se añadirá 1 archivo" and three give "Se añadirán 3 archivos": the verb
        // and the noun both change. The English row expects one wording for both counts.
        EXPECT_EQ(page->count_label()->text(), QString::fromUtf8(c.one_file));
        // a.pdf is passed in both calls, yet the expected count is 3 and not 4: the files of two
        // drops are not simply added up.
        page->prefill_from_drop({dir.filePath("a.pdf"), dir.filePath("b.pdf"), dir.filePath("c.pdf")});
        EXPECT_EQ(page->count_label()->text(), QString::fromUtf8(c.three_files));
    }
}

// A text marked after the catalogue was last translated shows in English
// until it is, never empty.
TEST_F(StartScreenLanguage, ATextTheCatalogueDoesNotHoldYetShowsInEnglish)
{
    language_settings::set_language(QStringLiteral("es"));
    ASSERT_FALSE(qh::install_translators(QCoreApplication::instance()).isEmpty());
    // Two texts the catalogue does hold come first, which proves that Spanish is in force before
    // the fallback is tried.
    EXPECT_EQ(qh::tr("NEW CASE"), QStringLiteral("NUEVO CASO"));
    EXPECT_EQ(qh::tr("Add Highlight Box"), QStringLiteral("Añadir recuadro de resaltado"));
    const char* later = "A text marked after the catalogue";
    EXPECT_EQ(qh::tr(later), QString::fromLatin1(later));
    // Placeholders are filled in an untranslated text as well: n = 2 turns "{n} texts" into "2
    // texts".
    EXPECT_EQ(qh::tr("{n} texts", {{"n", 2}}), QStringLiteral("2 texts"));
}
