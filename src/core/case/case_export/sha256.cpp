#include "core/case/case_export/sha256.h"

#include <openssl/evp.h>

#include <new>

namespace case_export {

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new())
{
    if (!m_ctx)
        throw std::bad_alloc();
    m_ok = EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_ctx); }

bool Sha256::add(const char* data, std::size_t size)
{
    m_ok = m_ok && EVP_DigestUpdate(m_ctx, data, size) == 1;
    return m_ok;
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    m_ok = m_ok && EVP_DigestFinal_ex(m_ctx, digest, &length) == 1;
    if (!m_ok)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace case_export
