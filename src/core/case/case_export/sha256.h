#pragma once

#include <QString>

#include <cstddef>

struct evp_md_ctx_st;

namespace case_export {

// SHA-256 through libcrypto, which uses the CPU's SHA instructions where it
// has them. Fed in pieces; hex() ends it.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False once any step failed; the digest is then not to be trusted.
    bool add(const char* data, std::size_t size);
    // Lower-case hex of the digest, empty when a step failed.
    QString hex();

private:
    evp_md_ctx_st* m_ctx = nullptr;
    bool m_ok = false;
};

} // namespace case_export
