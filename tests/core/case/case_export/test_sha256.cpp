/*
 * Compares Sha256 with Qt's own digest and reads the process's memory map to see when libcrypto
 * arrives. The first reading must come before any hashing, since a library already loaded would
 * fail it. Without /proc/self/maps, just the digests are compared.
 */
#include "core/case/case_export/sha256.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace case_export;

namespace {

bool crypto_mapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcrypto.so");
}

} // namespace

// libcrypto is no part of a start: the first digest loads it, and every
// digest, fed whole or in pieces, is the one Qt's own SHA-256 gives.
TEST(Sha256, TheFirstDigestLoadsLibcryptoAndDigestsMatchQtsOwn)
{
    const bool maps = QFile::exists(QStringLiteral("/proc/self/maps"));
    if (maps) {
        EXPECT_FALSE(crypto_mapped());
    }
    QByteArray large(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char((i * 131) ^ (i >> 9));
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int piece;
    };
    const Case cases[] = {
        {"nothing", {}, 1},
        {"abc", QByteArrayLiteral("abc"), 3},
        {"3 MiB whole", large, int(large.size())},
        {"3 MiB in uneven pieces", large, 65537},
    };
    for (const Case& c : cases) {
        Sha256 hash;
        // Empty input skips this loop, so hex() has to work with no add() before it. 65537 is 1024
        // blocks of 64 bytes plus one, so piece boundaries drift through the block; the 48th and
        // last piece holds 65506 bytes.
        for (qsizetype at = 0; at < c.bytes.size(); at += c.piece)
            ASSERT_TRUE(
                hash.add(c.bytes.constData() + at, std::size_t(std::min<qsizetype>(c.piece, c.bytes.size() - at))))
                << c.name;
        EXPECT_EQ(hash.hex(),
                  QString::fromLatin1(QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256).toHex()))
            << c.name;
    }
    if (maps) {
        EXPECT_TRUE(crypto_mapped());
    }
}
