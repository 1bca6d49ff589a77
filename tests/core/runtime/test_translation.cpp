/*
 * Checks how the interface language is chosen and how texts are translated, filled in and put in
 * the plural. The language comes from the QH_LANG variable or the saved setting,
 * install_translators loads the matching catalogues into the application object, and qh::tr and
 * qh::trn then answer from them. All of this outlives a single test, so the fixture resets it
 * around each one.
 */
#include "core/runtime/app_paths.h"
#include "core/runtime/translation.h"
#include "core/settings/language_settings.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <gtest/gtest.h>

class Translation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clear_test_settings();
        qunsetenv("QH_LANG");
    }
    void TearDown() override
    {
        // Translators left installed would change the texts that later tests expect in English.
        qh::uninstall_translators(QCoreApplication::instance());
        qunsetenv("QH_LANG");
    }
};

TEST_F(Translation, FieldsFilledInOnePass)
{
    EXPECT_EQ(qh::tr("Slide {n}", {{"n", 2}}), QStringLiteral("Slide 2"));
    // A value holding a field is not substituted again.
    EXPECT_EQ(qh::tr("{a} and {b}", {{"a", "{b}"}, {"b", "B"}}), QStringLiteral("{b} and B"));
    // Without values braces stay; an unknown field is left as written.
    EXPECT_EQ(qh::tr("{name}"), QStringLiteral("{name}"));
    EXPECT_EQ(qh::tr("{x} {y}", {{"y", 1}}), QStringLiteral("{x} 1"));
    // The count is filled in even with no catalogue installed, but "(s)" stays as written:
    // choosing a plural form takes a catalogue.
    EXPECT_EQ(qh::trn("Exported %n file(s)", nullptr, 3), QStringLiteral("Exported 3 file(s)"));
}

TEST_F(Translation, LanguageResolutionOrder)
{
    // With neither the variable nor the setting given, the system locale decides.
    EXPECT_EQ(qh::resolve_language(), QLocale::system().name());
    language_settings::set_language("en");
    EXPECT_EQ(qh::resolve_language(), QStringLiteral("en"));
    qputenv("QH_LANG", "system");
    // The value "system" does not override anything, so the saved "en" still holds; a real
    // language such as "es" below wins over it.
    EXPECT_EQ(qh::resolve_language(), QStringLiteral("en"));
    qputenv("QH_LANG", "es");
    EXPECT_EQ(qh::resolve_language(), QStringLiteral("es"));
}

TEST_F(Translation, SpanishCatalogueWithPluralsAndTerritoryFallback)
{
    // es_MX finds the es catalogue compiled into the build.
    language_settings::set_language("es_MX");
    const auto installed = qh::install_translators(QCoreApplication::instance());
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_TRUE(installed.first()->filePath().endsWith(QStringLiteral("quillharbor_es.qm")));
    EXPECT_EQ(qh::tr("Slide {n}", {{"n", 4}}), QStringLiteral("Diapositiva 4"));
    // The plural form covers the whole sentence, so the verb changes along with the noun.
    EXPECT_EQ(qh::trn("%n file(s) will be added", nullptr, 1), QStringLiteral("Se añadirá 1 archivo"));
    EXPECT_EQ(qh::trn("%n file(s) will be added", nullptr, 5), QStringLiteral("Se añadirán 5 archivos"));
    qh::uninstall_translators(QCoreApplication::instance());
    EXPECT_EQ(qh::tr("Slide {n}", {{"n", 4}}), QStringLiteral("Slide 4"));
}

TEST_F(Translation, MissingCatalogueIsNoError)
{
    qputenv("QH_LANG", "zz");
    const auto installed = qh::install_translators(QCoreApplication::instance());
    // Other catalogues may still be installed for this language; only the application's own must
    // be absent.
    for (QTranslator* t : installed)
        EXPECT_FALSE(t->filePath().contains(QStringLiteral("quillharbor_")));
    EXPECT_EQ(qh::tr("Slide {n}", {{"n", 1}}), QStringLiteral("Slide 1"));
}

TEST_F(Translation, EnglishCountsTakeThePluralOfTheNounTheSourceNames)
{
    // Zero takes the plural, and both en_GB and C are served by the English catalogue.
    const struct
    {
        const char* language;
        int n;
        const char* shown;
    } cases[] = {{"en", 1, "Scrubbed 1 file"},
                 {"en", 2, "Scrubbed 2 files"},
                 {"en_GB", 0, "Scrubbed 0 files"},
                 {"C", 3, "Scrubbed 3 files"},
                 {"C", 1, "Scrubbed 1 file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Removes the previous round's translators, so that each case is answered only by those of
        // its own language.
        qh::uninstall_translators(QCoreApplication::instance());
        qputenv("QH_LANG", c.language);
        qh::install_translators(QCoreApplication::instance());
        EXPECT_EQ(qh::trn("Scrubbed %n file", nullptr, c.n).toStdString(), c.shown);
    }
    // A text the English catalogue does not hold is its own source.
    EXPECT_EQ(qh::trn("%n file(s) will be added", nullptr, 3), QStringLiteral("3 file(s) will be added"));
}
