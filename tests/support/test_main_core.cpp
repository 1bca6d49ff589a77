// Test main for the pure engines: no GUI, no files of the user.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qunsetenv("QUILLHARBOR_DEBUG"); // tests set their own environment
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
