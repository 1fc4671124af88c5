/*
 * Converts text between code pages and UTF-16 and computes MD5 digests through CryptoAPI. Both
 * conversions call the system twice, first for the length and then for the text.
 */
#include "Text.h"

#include <wincrypt.h>

namespace {

// A CryptoAPI hash and the provider it lives in, released together.
class Hash {
public:
    explicit Hash(ALG_ID algorithm)
    {
        // CRYPT_VERIFYCONTEXT asks for no stored key container, which hashing does not need.
        if (CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
            CryptCreateHash(provider_, algorithm, 0, 0, &hash_);
    }
    ~Hash()
    {
        // The hash belongs to the provider, so it goes first.
        if (hash_)
            CryptDestroyHash(hash_);
        if (provider_)
            CryptReleaseContext(provider_, 0);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    HCRYPTHASH get() const { return hash_; }

private:
    HCRYPTPROV provider_ = 0;
    HCRYPTHASH hash_ = 0;
};

}  // namespace

std::wstring Widen(const std::string& bytes, UINT codePage)
{
    // The system call rejects a length of 0, so empty text is answered here.
    if (bytes.empty())
        return {};
    // With the length passed explicitly, zeros inside the text are kept and no terminating one is
    // added.
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Md5Hex(const std::vector<std::uint8_t>& bytes)
{
    const Hash hash(CALG_MD5);
    CryptHashData(hash.get(), bytes.data(), static_cast<DWORD>(bytes.size()), 0);
    BYTE digest[16] = {};
    DWORD size = sizeof(digest);
    CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Writes the high half of the byte first: 0x3F becomes "3f".
    for (BYTE b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}
