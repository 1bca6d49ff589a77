#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Reads a file of the fixtures folder beside these tests.
inline QByteArray fixture_bytes(const QString& name)
{
    QFile f(QStringLiteral(TRANSCRIPT_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    return f.readAll();
}
