#include "core/case/case_export/sha256.h"

#include <QLibrary>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <new>

namespace case_export {

namespace {

// libcrypto's digest calls, found when the first digest is made: the
// program links nothing else of it, and loaded with the program it cost
// every start 1.4 MiB of resident memory and its relocations.
struct Digests
{
    EVP_MD_CTX* (*ctx_new)() = nullptr;
    void (*ctx_free)(EVP_MD_CTX*) = nullptr;
    const EVP_MD* (*sha256)() = nullptr;
    int (*init)(EVP_MD_CTX*, const EVP_MD*, ENGINE*) = nullptr;
    int (*update)(EVP_MD_CTX*, const void*, size_t) = nullptr;
    int (*final)(EVP_MD_CTX*, unsigned char*, unsigned int*) = nullptr;

    bool complete() const { return ctx_new && ctx_free && sha256 && init && update && final; }
};

template <typename F>
void find(QLibrary& library, F& slot, const char* name)
{
    slot = reinterpret_cast<F>(library.resolve(name));
}

const Digests& digests()
{
    static const Digests found = [] {
        Digests d;
        // Stays loaded for the rest of the run.
#ifdef Q_OS_WIN
        QLibrary library(QStringLiteral("libcrypto-%1-x64").arg(OPENSSL_VERSION_MAJOR));
#else
        QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
#endif
        if (!library.load())
            return d;
        find(library, d.ctx_new, "EVP_MD_CTX_new");
        find(library, d.ctx_free, "EVP_MD_CTX_free");
        find(library, d.sha256, "EVP_sha256");
        find(library, d.init, "EVP_DigestInit_ex");
        find(library, d.update, "EVP_DigestUpdate");
        find(library, d.final, "EVP_DigestFinal_ex");
        return d.complete() ? d : Digests{};
    }();
    return found;
}

} // namespace

Sha256::Sha256()
{
    const Digests& d = digests();
    // Without libcrypto every digest fails: the export says so.
    if (!d.complete())
        return;
    m_ctx = d.ctx_new();
    if (!m_ctx)
        throw std::bad_alloc();
    m_ok = d.init(m_ctx, d.sha256(), nullptr) == 1;
}

Sha256::~Sha256()
{
    if (m_ctx)
        digests().ctx_free(m_ctx);
}

bool Sha256::add(const char* data, std::size_t size)
{
    m_ok = m_ok && digests().update(m_ctx, data, size) == 1;
    return m_ok;
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    m_ok = m_ok && digests().final(m_ctx, digest, &length) == 1;
    if (!m_ok)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace case_export
