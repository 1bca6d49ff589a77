/*
 * Checks engine_module::resolve against built modules and against two that cannot be loaded. In
 * each failing case the answer is null and the error string holds the reason, which is how the
 * tests tell the failures apart. For the damaged module the test points QH_MODULE_DIR at a scratch
 * folder, and unsets it at the end.
 */
#include "core/runtime/engine_module.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(EngineModule, ResolvesTheBuiltModulesEntryPoints)
{
    for (const char* name : {"qh_libav_module", "qh_ocr_module", "qh_image_metadata_module", "qh_qt_pdf_module",
                             "qh_pdf_objects_module"}) {
        QString error;
        const QString module = QString::fromLatin1(name);
        // The entry name is built from the module name: qh_ocr_module gives qh_ocr_module_api.
        const QByteArray entry = QByteArray(name) + "_api";
        EXPECT_NE(engine_module::resolve(module, entry.constData(), &error), nullptr)
            << name << ": " << error.toStdString();
        // The same module has just been asked for its real entry, so the reason must name the
        // entry.
        EXPECT_EQ(engine_module::resolve(module, "no_such_entry", &error), nullptr);
        EXPECT_TRUE(error.contains(QLatin1String("no_such_entry"))) << error.toStdString();
    }
}

TEST(EngineModule, AMissingOrDamagedModuleAnswersNullWithItsReason)
{
    QString error;
    EXPECT_EQ(engine_module::resolve(QStringLiteral("qh_absent_module"), "entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("not installed"))) << error.toStdString();

    // A file under the module's name that is not a shared object is refused, not run.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(QDir(dir.path()).filePath(QStringLiteral("qh_junk_module.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an ELF object");
    junk.close();
    qputenv("QH_MODULE_DIR", QFile::encodeName(dir.path()));
    // Cleared so that the text checked below comes from this call, not from the absent module
    // above.
    error.clear();
    EXPECT_EQ(engine_module::resolve(QStringLiteral("qh_junk_module"), "entry", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QLatin1String("not installed"))) << error.toStdString();
    qunsetenv("QH_MODULE_DIR");
}
